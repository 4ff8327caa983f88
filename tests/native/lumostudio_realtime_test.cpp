// The library as the game loads it: opened by file name, driven through its C exports, against
// a real audio server (JACK, dummy back end in CI) and a real X server (Xvfb, keys pressed
// through XTEST). Without a server the tests skip, unless CI said it started one.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (Bool, None, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using B32 = int32_t;  // the library's bool
using Clock = std::chrono::steady_clock;

// Typed pointers to the library's C functions, filled in by name. Nothing checks these signatures
// against the library: a wrong parameter order or width still builds and then corrupts the call.
// Text crosses as UTF-16 and truth values as 32-bit integers.
struct Exports {
    uint32_t (*getversion)();
    B32 (*enumaudiodevices)(void (*)(const char16_t*, const char16_t*));
    void (*initinput)(B32, void (*)(uint32_t), void (*)(uint32_t));
    B32 (*initaudio)(uint32_t, B32, float, float, B32, B32, float*, float*, const char16_t*);
    void (*onfocus)(B32);
    void (*freeinput)();
    void (*freeaudio)();
    B32 (*pauseaudio)();
    uint64_t (*getmaxsample)();
    void (*seterrorfunc)(void (*)(const char16_t*), B32);
    void (*startclock)();
    double (*getclock)();
    B32 (*clockrunning)();
    void (*play)(uint32_t);
    B32 (*isplaying)(uint32_t);
    uint32_t (*loaddata)(const uint8_t*, uint32_t, uint32_t, uint32_t);
    void (*unload)(uint32_t);
    void (*scheduleclock)(uint32_t, double);
    void (*tick)();
};

// Everything the library calls back with, written on its threads.
struct Received {
    // Guards the vectors below, which callbacks extend while a test reads or clears them.
    std::mutex mutex;
    // No test clears this, so a search also sees messages from earlier tests.
    std::vector<std::u16string> errors;
    std::vector<std::pair<uint32_t, bool>> buttons;
    // One entry per button event, telling which thread delivered it.
    std::vector<std::thread::id> threads;
    std::vector<std::u16string> devices;
};
// The callbacks carry no user pointer, so their results need one shared place; it is built on
// first use, which the language makes thread-safe.
Received& Got() {
    static Received r;
    return r;
}

void OnError(const char16_t* msg) {
    std::lock_guard lock(Got().mutex);
    // Copies the text during the call, so nothing depends on how long msg stays valid.
    Got().errors.emplace_back(msg);
}
void OnDown(uint32_t vk) {
    std::lock_guard lock(Got().mutex);
    Got().buttons.emplace_back(vk, true);
    Got().threads.push_back(std::this_thread::get_id());
}
void OnUp(uint32_t vk) {
    std::lock_guard lock(Got().mutex);
    Got().buttons.emplace_back(vk, false);
    Got().threads.push_back(std::this_thread::get_id());
}
void OnDevice(const char16_t* id, const char16_t* /*name*/) {
    std::lock_guard lock(Got().mutex);
    Got().devices.emplace_back(id);
}

// Turns each non-ASCII unit into '?', which is enough for searching messages for ASCII text.
std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

bool AnyErrorContains(const std::string& part) {
    std::lock_guard lock(Got().mutex);
    for (const auto& e : Got().errors) {
        if (Narrow(e).find(part) != std::string::npos) return true;
    }
    return false;
}

// Opens the library on the first call and gives every test the same table. A failed open or a
// missing function yields null, and that result is kept too: later calls do not try again.
const Exports* Library() {
    static const Exports* exports = []() -> const Exports* {
        // RTLD_NOW makes an unresolved function fail here instead of at its first call. The handle
        // is never closed, so the pointers stay valid for the whole run.
        void* handle = dlopen(LUMO_STUDIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        static Exports e{};
        bool ok = true;
        auto get = [&](auto& fn, const char* name) {
            // The cast takes its type from the field being filled, so only the name string ties a
            // field to its export.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
            ok = ok && fn != nullptr;
        };
        get(e.getversion, "getversion");
        get(e.enumaudiodevices, "enumaudiodevices");
        get(e.initinput, "initinput");
        get(e.initaudio, "initaudio");
        get(e.onfocus, "onfocus");
        get(e.freeinput, "freeinput");
        get(e.freeaudio, "freeaudio");
        get(e.pauseaudio, "pauseaudio");
        get(e.getmaxsample, "getmaxsample");
        get(e.seterrorfunc, "seterrorfunc");
        get(e.startclock, "startclock");
        get(e.getclock, "getclock");
        get(e.clockrunning, "clockrunning");
        get(e.play, "play");
        get(e.isplaying, "isplaying");
        get(e.loaddata, "loaddata");
        get(e.unload, "unload");
        get(e.scheduleclock, "scheduleclock");
        get(e.tick, "tick");
        if (!ok) return nullptr;
        // Installed before any test gets the table, so errors from the first initaudio or
        // initinput are recorded too.
        e.seterrorfunc(&OnError, 1);
        return &e;
    }();
    return exports;
}

// True when the variable is set and not empty; a server that cannot be reached is then a failure
// instead of a skip.
bool Ci(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

// Makes a 440 Hz sine as 16-bit little-endian stereo, four bytes a frame: 0.2 s at 48000 gives
// 9600 frames, or 38400 bytes.
std::vector<uint8_t> Tone(double seconds, int rate) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<uint8_t> pcm(frames * 4);
    for (size_t f = 0; f < frames; ++f) {
        const auto s = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * f / rate));
        for (int c = 0; c < 2; ++c) {
            pcm[f * 4 + c * 2] = static_cast<uint8_t>(s & 0xff);
            // Going through uint16_t keeps the bit pattern of negative samples: -2 is 0xfffe and
            // is stored as fe, ff.
            pcm[f * 4 + c * 2 + 1] = static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xff);
        }
    }
    return pcm;
}

TEST(NativeLibrary, ExportsVersionZeroPointSix) {
    const Exports* lib = Library();
    ASSERT_NE(lib, nullptr) << "cannot open " << LUMO_STUDIO_LIBRARY << ": " << dlerror();
    // The major number sits in the upper 16 bits and the minor in the lower, so 0.6 is plain 6.
    EXPECT_EQ(lib->getversion(), (0u << 16) | 6u);
}

TEST(NativeLibraryRealtime, ThreadedOutputRunsTheClockSchedulesAndRestarts) {
    const Exports* lib = Library();
    ASSERT_NE(lib, nullptr);
    float exclusiveMs = 0, sharedMs = 0;
    if (!lib->initaudio(0, 0, 0, 0, 0, 0, &exclusiveMs, &sharedMs, nullptr)) {
        if (Ci("LUMO_TEST_JACK")) FAIL() << "CI started a JACK server, but no output opened";
        GTEST_SKIP() << "no audio output here (start `jackd -d dummy -r 48000 -p 128`)";
    }
    EXPECT_GT(exclusiveMs, 0.0f);
    EXPECT_GT(sharedMs, 0.0f);
    EXPECT_TRUE(lib->pauseaudio());
    EXPECT_FALSE(lib->initaudio(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_TRUE(AnyErrorContains("already initialised"));

    // The clock: monotonic, and moving with real time between callbacks rather than in steps of
    // a buffer (a busy machine may pause this thread, so it is judged against the wall clock).
    EXPECT_FALSE(lib->clockrunning());
    EXPECT_EQ(lib->getclock(), 0.0);
    lib->startclock();
    const auto start = Clock::now();
    double last = 0;
    double lowest = 1e9;
    double highest = -1e9;
    while (Clock::now() - start < std::chrono::milliseconds(300)) {
        const double now = lib->getclock();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        ASSERT_GE(now, last);
        last = now;
        // Tracks the extremes of clock minus wall time. A constant offset cancels in the final
        // difference, so only drift and jumps count: offsets from -0.004 to 0.003 spread by 0.007,
        // within the 0.015 allowed.
        lowest = std::min(lowest, now - wall);
        highest = std::max(highest, now - wall);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_LT(highest - lowest, 0.015) << "the clock strays from real time";

    // A start scheduled on the clock is heard when the clock gets there. The clock reads what
    // is heard, so the output renders the start up to one stream latency earlier: never playing
    // while the clock read just before is already past it, never before the clock read just
    // after minus that latency.
    const double latency = sharedMs / 1000.0;
    const std::vector<uint8_t> pcm = Tone(0.2, 48000);
    const uint32_t id = lib->loaddata(pcm.data(), static_cast<uint32_t>(pcm.size()), 48000, 2);
    // The largest 32-bit value means the load failed; 0 is not treated as an error.
    ASSERT_NE(id, 4294967295u);
    // A tenth of a second ahead, so that the loop also sees the time before the start.
    const double at = lib->getclock() + 0.1;
    lib->scheduleclock(id, at);
    bool heard = false;
    while (!heard && Clock::now() - start < std::chrono::seconds(5)) {
        lib->tick();
        // The answer from isplaying belongs to some moment between the two clock reads. The
        // earlier read therefore bounds "not yet started" and the later one bounds "already
        // started".
        const double before = lib->getclock();
        heard = lib->isplaying(id) != 0;
        const double after = lib->getclock();
        if (heard) {
            // With a latency of 10 ms and a start at 2.000, the clock must read at least 1.989
            // here.
            EXPECT_GE(after, at - latency - 0.001);
        } else {
            EXPECT_LT(before, at + 0.001);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(heard);
    // Lets about 22 periods of the tone play, so its peak near 12000 is reached while the 0.2 s
    // sound is still going.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GT(lib->getmaxsample(), 10000u);
    lib->unload(id);

    lib->freeaudio();
    EXPECT_FALSE(lib->pauseaudio()) << "no output: audio is broken";
    // The clock was running when the output closed, so each reopening must bring it back stopped
    // and at 0.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(lib->initaudio(0, 0, 5.0f, 0, 0, 0, &exclusiveMs, &sharedMs, nullptr)) << i;
        EXPECT_FALSE(lib->clockrunning());
        EXPECT_EQ(lib->getclock(), 0.0);
        EXPECT_TRUE(lib->pauseaudio());
        lib->freeaudio();
    }

    // Devices by name; a name no device has fails with a message.
    ASSERT_TRUE(lib->enumaudiodevices(&OnDevice));
    std::u16string device;
    {
        // The name is copied and the lock dropped before initaudio is called: an error reported
        // from inside that call would run OnError, which takes the same mutex, and would deadlock.
        std::lock_guard lock(Got().mutex);
        ASSERT_FALSE(Got().devices.empty());
        device = Got().devices.front();
    }
    EXPECT_TRUE(lib->initaudio(0, 0, 0, 0, 0, 0, nullptr, nullptr, device.c_str()));
    lib->freeaudio();
    EXPECT_FALSE(lib->initaudio(0, 0, 0, 0, 0, 0, nullptr, nullptr, u"no such device"));
    EXPECT_TRUE(AnyErrorContains("no such device"));
}

// Presses on the X server through XTEST and waits for the callbacks.
class XKeys {
public:
    explicit XKeys(Display* d) : display_(d) {}
    void Key(KeySym sym, bool down) {
        // XTest takes keycodes, so the keysym is first looked up in the server's current keyboard
        // map.
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, 0);
        // Xlib buffers requests; without the flush the event could stay in this process while the
        // test waits for it.
        XFlush(display_);
    }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(display_, button, down ? True : False, 0);
        XFlush(display_);
    }

private:
    // Borrowed: the test that opened the connection also closes it.
    Display* display_;
};

size_t ButtonCount() {
    std::lock_guard lock(Got().mutex);
    return Got().buttons.size();
}

// Waits until the total recorded since the last clear reaches count, so callers clear first and
// count presses and releases separately. The check after the loop catches an event that came
// during the last sleep.
bool WaitForButtons(size_t count, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (ButtonCount() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ButtonCount() >= count;
}

TEST(NativeLibraryRealtime, ThreadedKeysPressedOnTheXServerArriveOnTheInputThread) {
    const Exports* lib = Library();
    ASSERT_NE(lib, nullptr);
    const char* name = std::getenv("LUMO_TEST_DISPLAY");
    // The test's own variable wins over DISPLAY, so a private server can be used beside a desktop
    // session.
    if (!name || !*name) name = std::getenv("DISPLAY");
    if (!name || !*name) GTEST_SKIP() << "no X display (set LUMO_TEST_DISPLAY, e.g. an Xvfb)";
    Display* display = XOpenDisplay(name);
    if (!display) {
        if (Ci("LUMO_TEST_DISPLAY")) FAIL() << "CI started " << name << " but it cannot be opened";
        GTEST_SKIP() << "the X display " << name << " cannot be opened";
    }
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    // initinput takes no display name, so the environment has to point the library at the same
    // server before it starts.
    setenv("DISPLAY", name, 1);
    {
        std::lock_guard lock(Got().mutex);
        Got().buttons.clear();
        Got().threads.clear();
    }
    XKeys keys(display);
    lib->initinput(1, &OnDown, &OnUp);
    // The thread selects its events once it runs: press until the first one comes through.
    bool arrived = false;
    for (int attempt = 0; attempt < 100 && !arrived; ++attempt) {
        keys.Key(XK_space, true);
        keys.Key(XK_space, false);
        arrived = WaitForButtons(2, std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(arrived) << "no key arrived from " << name;
    // Late events from the earlier attempts must land before the list is cleared, or they would
    // spoil the exact comparison that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        std::lock_guard lock(Got().mutex);
        ASSERT_GE(Got().buttons.size(), 2u);
        EXPECT_EQ(Got().buttons[0], std::make_pair(32u, true));
        EXPECT_EQ(Got().buttons[1], std::make_pair(32u, false));
        for (const auto& id : Got().threads)
            EXPECT_NE(id, std::this_thread::get_id());
        Got().buttons.clear();
    }

    keys.Key(XK_x, true);
    keys.Key(XK_x, false);
    keys.Button(1, true);
    keys.Button(1, false);
    keys.Key(XK_Return, true);
    keys.Key(XK_Return, false);
    // Three press and release pairs make six events; the comparison below also checks their order
    // across keyboard and pointer.
    ASSERT_TRUE(WaitForButtons(6, std::chrono::seconds(2)));
    {
        std::lock_guard lock(Got().mutex);
        const std::vector<std::pair<uint32_t, bool>> want = {{88, true}, {88, false}, {1, true},
                                                             {1, false}, {13, true},  {13, false}};
        EXPECT_EQ(Got().buttons, want);
        Got().buttons.clear();
    }

    // Without focus a press is not the game's; the release of a key pressed before still is.
    keys.Key(XK_Left, true);
    // The press has to arrive before focus is dropped, otherwise it would itself count as a press
    // without focus and its release would not be reported.
    ASSERT_TRUE(WaitForButtons(1, std::chrono::seconds(2)));
    lib->onfocus(0);
    keys.Key(XK_Left, false);
    keys.Key(XK_space, true);
    keys.Key(XK_space, false);
    // That the space key is ignored can only be shown by giving it time to arrive; the wait also
    // covers the release of the left arrow.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard lock(Got().mutex);
        const std::vector<std::pair<uint32_t, bool>> want = {{37, true}, {37, false}};
        EXPECT_EQ(Got().buttons, want);
        Got().buttons.clear();
    }
    lib->onfocus(1);
    keys.Key(XK_period, true);
    keys.Key(XK_period, false);
    ASSERT_TRUE(WaitForButtons(2, std::chrono::seconds(2)));

    // Stopped: nothing more comes, and it starts again.
    lib->freeinput();
    {
        // Cleared after freeinput, so the zero expected below covers only keys pressed once input
        // has stopped.
        std::lock_guard lock(Got().mutex);
        Got().buttons.clear();
    }
    keys.Key(XK_space, true);
    keys.Key(XK_space, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ButtonCount(), 0u);
    lib->initinput(1, &OnDown, &OnUp);
    arrived = false;
    // The restarted input also needs time before it selects events, so the press is repeated, for
    // up to about five seconds.
    for (int attempt = 0; attempt < 100 && !arrived; ++attempt) {
        keys.Key(XK_slash, true);
        keys.Key(XK_slash, false);
        arrived = WaitForButtons(2, std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(arrived);
    lib->freeinput();
    XCloseDisplay(display);
}

TEST(NativeLibrary, ThreadedInputWithoutAnXServerReportsItAndKeepsGoing) {
    const Exports* lib = Library();
    ASSERT_NE(lib, nullptr);
    const char* old = std::getenv("DISPLAY");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":9999", 1);  // nothing listens there
    lib->initinput(1, &OnDown, &OnUp);
    const auto until = Clock::now() + std::chrono::seconds(5);
    // initinput returns nothing, so the failure shows up only through the error callback; poll for
    // it with a limit instead of expecting it at once.
    while (!AnyErrorContains("X display") && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(AnyErrorContains("X display \":9999\" cannot be opened"));
    // Focus changes and stopping must also work when no display was ever opened.
    lib->onfocus(0);
    lib->freeinput();
    lib->freeinput();  // twice is harmless
    if (old) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        // If DISPLAY was unset before, it is removed again, since an empty value is not the same
        // as none.
        unsetenv("DISPLAY");
    }
}

}  // namespace
