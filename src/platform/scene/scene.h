#pragma once
// The scene graph: scenes own objects, objects own components, components own routines.

#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"
#include "platform/scene/scene_graph.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene_object.h"
