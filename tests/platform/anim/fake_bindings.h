/*
 * Implements AnimationBindings in memory, with handles that are plain pointers into its own
 * containers. Resolve returns the address of a FakeTarget, the setters cast it back through At,
 * and tests then read the result from targets by path. Handles stay valid while more entries are
 * added, because std::map and std::set do not move their elements on insertion.
 */
#pragma once
// Records what an animator writes, per path, and how often each path was resolved.

#include "platform/anim/anim.h"

#include <map>
#include <set>
#include <string>

namespace lumo::testing {

struct FakeTarget {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    Color color;
    std::string sprite;
    bool active = true;
    int order = 0;
    int writes = 0;
};

class FakeBindings : public AnimationBindings {
public:
    // Only these paths exist; everything else resolves to nullptr.
    explicit FakeBindings(std::set<std::string> paths = {""}) : paths_(std::move(paths)) {}

    // Counts before checking the path, so failed lookups are included.
    void* Resolve(std::string_view path) override {
        ++resolves[std::string(path)];
        if (!paths_.count(std::string(path))) {
            return nullptr;
        }
        return &targets[std::string(path)];
    }
    // The handle is the address of the stored name. Inserting a name twice yields the same
    // element, hence the same handle.
    void* ResolveSprite(void*, std::string_view sprite) override {
        ++spriteResolves;
        return const_cast<std::string*>(&*spriteNames.insert(std::string(sprite)).first);
    }
    // Bit 1 selects x and bit 2 selects y; an axis left out keeps its earlier value.
    void SetPosition(void* t, Vec2 v, AxisMask mask) override {
        auto& target = At(t);
        if (static_cast<uint8_t>(mask) & 1) {
            target.position.x = v.x;
        }
        if (static_cast<uint8_t>(mask) & 2) {
            target.position.y = v.y;
        }
    }
    void SetRotation(void* t, float degrees) override { At(t).rotation = degrees; }
    void SetScale(void* t, Vec2 v, AxisMask mask) override {
        auto& target = At(t);
        if (static_cast<uint8_t>(mask) & 1) {
            target.scale.x = v.x;
        }
        if (static_cast<uint8_t>(mask) & 2) {
            target.scale.y = v.y;
        }
    }
    void SetColor(void* t, Color c) override { At(t).color = c; }
    void SetAlpha(void* t, float a) override { At(t).color.a = a; }
    void SetSprite(void* t, void* sprite) override {
        At(t).sprite = sprite ? *static_cast<const std::string*>(sprite) : "";
    }
    void SetActive(void* t, bool active) override { At(t).active = active; }
    void SetOrder(void* t, int order) override { At(t).order = order; }

    std::map<std::string, FakeTarget> targets;
    std::map<std::string, int> resolves;
    std::set<std::string> spriteNames;
    int spriteResolves = 0;

private:
    // The handle must come from Resolve on this same object.
    FakeTarget& At(void* t) {
        auto& target = *static_cast<FakeTarget*>(t);
        ++target.writes;
        return target;
    }
    std::set<std::string> paths_;
};

}  // namespace lumo::testing
