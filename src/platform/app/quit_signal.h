#pragma once
// SIGTERM and SIGINT as a normal quit for runs without a window (a window gets them as its quit
// event): the next frame quits, so quit hooks run and progress is saved. A second signal ends
// the process at once, for a run that hangs on its way out.

namespace lumo::quit_signal {

void Install();
// A signal has arrived since Install.
bool Received();

}  // namespace lumo::quit_signal
