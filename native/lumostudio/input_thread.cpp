/*
 * Turns X11 raw events and evdev gamepad events into button-down and button-up callbacks. One
 * thread owns the devices: Run opens them, then waits in poll on a stop descriptor, the X
 * connection and every open pad. Key, pointer, pad button and stick events all end in Emit, which
 * applies the focus and mouse settings and drops repeats. Other threads only touch the atomics and
 * the stop descriptor, so the device state and held_ need no lock.
 */
#include "input_thread.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <dirent.h>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "core/key_codes.h"

namespace lumostudio {

namespace {

constexpr int kRescanMs = 2000;  // how often new gamepads are looked for

// Turns one analogue axis into up to two buttons: ABS_X reports 213 on its positive side and 214
// on its negative. A side without a button is kNoKey, which Emit drops.
struct AxisMap {
    unsigned code;
    uint32_t positive;
    uint32_t negative;
};
// Sticks: positive x is right, positive y is down.
constexpr AxisMap kAxes[] = {
    {ABS_X, 213, 214},     {ABS_Y, 212, 211},     {ABS_RX, 217, 218},   {ABS_RY, 216, 215},
    {ABS_HAT0X, 206, 205}, {ABS_HAT0Y, 204, 203}, {ABS_Z, 201, kNoKey}, {ABS_RZ, 202, kNoKey},
};

struct Gamepad {
    int fd = -1;
    libevdev* dev = nullptr;
    std::string path;
    std::map<unsigned, AxisButtons> axes;
};

}  // namespace

// Lives on the stack of Run and is touched by the input thread alone. A null display means that
// there is no X input, and the pads carry on without it.
struct InputThread::Sources {
    Display* display = nullptr;
    int xiOpcode = -1;
    std::vector<Gamepad> pads;
    std::set<std::string> ignored;  // event devices that are no gamepads or cannot be opened
    bool evdevReported = false;
};

InputThread::InputThread(bool hasFocus, bool acceptMouse, ButtonFn onDown, ButtonFn onUp,
                         ErrorFn onError)
    : focus_(hasFocus),
      acceptMouse_(acceptMouse),
      onDown_(onDown),
      onUp_(onUp),
      onError_(std::move(onError)) {
    // Written once by the destructor to wake the thread out of poll.
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        onError_(std::string("The input thread cannot start: ") + std::strerror(errno));
        // Set on failure too, so that code waiting for Ready() does not wait forever. With no
        // thread started, the destructor skips the join.
        ready_.store(true);
        return;
    }
    // Started last, because Run uses the callbacks, the flags and stopFd_ at once.
    thread_ = std::thread([this] { Run(); });
}

InputThread::~InputThread() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        const ssize_t written = write(stopFd_, &one, sizeof one);
        (void)written;  // an eventfd counter this small cannot overflow
        // Must come before the close, as the thread still polls stopFd_ until it leaves its loop.
        thread_.join();
    }
    if (stopFd_ >= 0) close(stopFd_);
}

// Keeps downs and ups paired. held_ is set only when a down passes the filters, so an up is
// reported only for a button whose down was. Ups skip the focus and mouse checks: a button pressed
// before focus is lost still gets its release.
void InputThread::Emit(uint32_t vk, bool down) {
    if (vk == kNoKey || vk >= held_.size()) return;
    if (down) {
        if (held_[vk] || !focus_.load()) return;  // a repeat, or not ours
        // These are the virtual-key codes of the mouse buttons.
        if ((vk == 1 || vk == 2 || vk == 4 || vk == 5 || vk == 6) && !acceptMouse_.load()) return;
        held_[vk] = true;
        if (onDown_) onDown_(vk);
    } else {
        if (!held_[vk]) return;
        held_[vk] = false;
        if (onUp_) onUp_(vk);
    }
}

namespace {

// On failure the display is left null, which Run takes as no X input. Raw events are selected on
// the root window and arrive whichever window has the focus, which is why Emit has to check it.
bool OpenX(Display*& display, int& opcode, const InputThread::ErrorFn& onError) {
    const char* name = std::getenv("DISPLAY");
    display = XOpenDisplay(nullptr);
    if (!display) {
        onError(std::string("No keyboard or mouse input: the X display \"") + (name ? name : "") +
                "\" cannot be opened");
        return false;
    }
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        onError("No keyboard or mouse input: the X server lacks XInput 2");
        XCloseDisplay(display);
        display = nullptr;
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{};
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // Selecting events only queues a request. The flush sends it before Run sets ready_.
    XFlush(display);
    return true;
}

// Runs at start and again on idle timeouts, so it must cope with devices it has already seen: open
// pads are recognised by path, and rejected paths are in s.ignored.
void ScanGamepads(InputThread::Sources& s, const InputThread::ErrorFn& onError) {
    DIR* dir = opendir("/dev/input");
    if (!dir) {
        // No /dev/input at all is a machine without input devices (a container, a server):
        // nothing to report. Any other failure means gamepads are there but cannot be read.
        if (!s.evdevReported && errno != ENOENT) {
            onError(std::string("No gamepad input: /dev/input cannot be read (") +
                    std::strerror(errno) + ")");
            s.evdevReported = true;
        }
        return;
    }
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "event", 5) != 0) continue;
        const std::string path = std::string("/dev/input/") + entry->d_name;
        if (s.ignored.count(path)) continue;
        bool known = false;
        for (const Gamepad& pad : s.pads)
            known = known || pad.path == path;
        if (known) continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Remembered so that later scans do not open the same unusable node every time.
            s.ignored.insert(path);
            continue;
        }
        libevdev* dev = nullptr;
        // Having BTN_SOUTH is the test for a gamepad; keyboards, mice and the like are closed
        // again here.
        if (libevdev_new_from_fd(fd, &dev) < 0 ||
            !libevdev_has_event_code(dev, EV_KEY, BTN_SOUTH)) {
            if (dev) libevdev_free(dev);
            close(fd);
            s.ignored.insert(path);
            continue;
        }
        Gamepad pad;
        pad.fd = fd;
        pad.dev = dev;
        pad.path = path;
        for (const AxisMap& axis : kAxes) {
            // Only axes that the device really has get an entry, and handlePad ignores events from
            // others.
            if (libevdev_has_event_code(dev, EV_ABS, axis.code)) {
                pad.axes.emplace(axis.code, AxisButtons(axis.positive, axis.negative));
            }
        }
        s.pads.push_back(std::move(pad));
    }
    closedir(dir);
}

}  // namespace

void InputThread::Run() {
    Sources s;
    OpenX(s.display, s.xiOpcode, onError_);
    ScanGamepads(s, onError_);
    // Set after both sources were tried, whether or not they opened.
    ready_.store(true);

    // Releases whatever the pad still holds before freeing it, so that unplugging it does not
    // leave a button down. The index must be valid, and later pads move down by one.
    auto dropPad = [&](size_t index) {
        Gamepad& pad = s.pads[index];
        for (auto& [code, axis] : pad.axes) {
            AxisButtons::Events e;
            axis.ReleaseAll(e);
            for (uint32_t vk : e.up)
                Emit(vk, false);
        }
        // libevdev keeps the last known state of each button, which tells what was pressed. Emit
        // ignores codes that were never reported down.
        for (unsigned code = BTN_MISC; code < KEY_MAX; ++code) {
            if (libevdev_has_event_code(pad.dev, EV_KEY, code) &&
                libevdev_get_event_value(pad.dev, EV_KEY, code)) {
                Emit(VkFromGamepadButton(static_cast<uint16_t>(code)), false);
            }
        }
        libevdev_free(pad.dev);
        close(pad.fd);
        s.pads.erase(s.pads.begin() + static_cast<ptrdiff_t>(index));
    };

    auto handlePad = [&](Gamepad& pad, const input_event& ev) {
        // Value 2 is the kernel's autorepeat; 1 is a press and 0 a release.
        if (ev.type == EV_KEY && ev.value != 2) {
            Emit(VkFromGamepadButton(ev.code), ev.value != 0);
        } else if (ev.type == EV_ABS) {
            auto it = pad.axes.find(ev.code);
            if (it == pad.axes.end()) return;
            const input_absinfo* info = libevdev_get_abs_info(pad.dev, ev.code);
            if (!info) return;
            const AxisButtons::Events e =
                it->second.Update(NormaliseAxis(ev.value, info->minimum, info->maximum));
            // Ups go first, so a stick thrown from one side to the other releases the old
            // direction before it presses the new one.
            for (uint32_t vk : e.up)
                Emit(vk, false);
            for (uint32_t vk : e.down)
                Emit(vk, true);
        }
    };

    auto handleX = [&]() {
        while (XPending(s.display) > 0) {
            XEvent event;
            XNextEvent(s.display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            // XGetEventData allocates the event's data, so each success needs the XFreeEventData
            // below. The other cases have nothing to free.
            if (cookie->type != GenericEvent || cookie->extension != s.xiOpcode ||
                !XGetEventData(s.display, cookie)) {
                continue;
            }
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            switch (cookie->evtype) {
                case XI_RawKeyPress:
                case XI_RawKeyRelease: {
                    // Group 0, level 0 gives the unshifted symbol of the first layout, so holding
                    // Shift does not change which button a key is.
                    const KeySym sym =
                        XkbKeycodeToKeysym(s.display, static_cast<KeyCode>(raw->detail), 0, 0);
                    Emit(VkFromKeysym(static_cast<uint32_t>(sym)),
                         cookie->evtype == XI_RawKeyPress);
                    break;
                }
                case XI_RawButtonPress:
                case XI_RawButtonRelease:
                    Emit(VkFromPointerButton(static_cast<uint32_t>(raw->detail)),
                         cookie->evtype == XI_RawButtonPress);
                    break;
                default:
                    break;
            }
            XFreeEventData(s.display, cookie);
        }
    };

    std::vector<pollfd> fds;
    for (;;) {
        // Drained before poll, because Xlib may already have read events into its own queue, and
        // the socket would then show nothing to wake for.
        if (s.display) handleX();
        fds.clear();
        fds.push_back({stopFd_, POLLIN, 0});
        if (s.display) fds.push_back({ConnectionNumber(s.display), POLLIN, 0});
        // Pad i is at fds[padBase + i]: 2 with an X connection, 1 without. Keep this value for the
        // whole pass, even if the display is closed below.
        const size_t padBase = fds.size();
        for (const Gamepad& pad : s.pads)
            fds.push_back({pad.fd, POLLIN, 0});
        const int n = poll(fds.data(), fds.size(), kRescanMs);
        if (n < 0 && errno != EINTR) {
            onError_(std::string("Input stopped: ") + std::strerror(errno));
            break;
        }
        if (fds[0].revents != 0) break;
        // Nothing happened for kRescanMs, so this is the time to look for new pads.
        if (n == 0) {
            ScanGamepads(s, onError_);
            continue;
        }
        if (s.display && (fds[1].revents & (POLLERR | POLLHUP))) {
            onError_("No keyboard or mouse input: the X connection was lost");
            XCloseDisplay(s.display);
            s.display = nullptr;
        }
        // Goes backwards because dropPad erases from s.pads; the lower indices still match their
        // entries in fds.
        for (size_t i = s.pads.size(); i-- > 0;) {
            const short revents = fds[padBase + i].revents;
            if (revents == 0) continue;
            Gamepad& pad = s.pads[i];
            bool gone = (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            input_event ev{};
            int rc = 0;
            while (!gone) {
                rc = libevdev_next_event(pad.dev, LIBEVDEV_READ_FLAG_NORMAL, &ev);
                // The kernel dropped events. Reading with the sync flag replays the differences as
                // ordinary events until the state is right again, and then normal reading resumes.
                if (rc == LIBEVDEV_READ_STATUS_SYNC) {
                    while (rc == LIBEVDEV_READ_STATUS_SYNC) {
                        handlePad(pad, ev);
                        rc = libevdev_next_event(pad.dev, LIBEVDEV_READ_FLAG_SYNC, &ev);
                    }
                    continue;
                }
                if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
                    handlePad(pad, ev);
                    continue;
                }
                // -EAGAIN means that the pad has no more events for now; any other error is taken
                // as an unplugged device.
                if (rc != -EAGAIN) gone = true;
                break;
            }
            if (gone) dropPad(i);
        }
    }
    // Stopping goes through dropPad as well, so up callbacks may still arrive while the destructor
    // waits in join.
    while (!s.pads.empty())
        dropPad(s.pads.size() - 1);
    if (s.display) XCloseDisplay(s.display);
}

}  // namespace lumostudio
