// The real window: the 640 x 480 framebuffer shown through the DAC, scaled by
// a whole factor with black borders, and the host's mouse and keyboard.
//
// Nobody tells this layer when the program draws: a frame is presented when
// it differs from the one last shown (the comparison is cheap next to the
// upload), and then only the band of rows that changed goes to the host, so
// that the pointer moving costs a few rows, not the whole scaled window. The
// idle step presents and then sleeps in the host's event wait, so an idle
// program uses no CPU; reading the mouse presents at most every 16 ms, so
// drags stay smooth without flooding the host.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/platform.h"
#include "platform/clamp.h"

namespace {

constexpr const char* WINDOW_TITLE = "VELK Image Processing Package";
constexpr uint32_t PRESENT_INTERVAL_MS = 16;
constexpr int IDLE_WAIT_MS = 10;
constexpr uint32_t MAX_EXTENDED_KB = 1536u * 1024u;   // 1.5 GiB

uint8_t framebuffer[SCREEN_BYTES];
uint8_t dac[768];
uint8_t shownFrame[SCREEN_BYTES];
uint8_t shownDac[768];
bool redrawWanted = true;   // the window needs painting even if the frame is the same

SDL_Window* window = nullptr;
SDL_Surface* screenColours = nullptr;   // the framebuffer through the DAC, unscaled
int shownWidth = 0, shownHeight = 0;    // the window surface the last frame went to
bool videoReady = false;
bool screenShown = false;
std::string screenFailure;
uint32_t lastPresent = 0;

int mouseX = 0, mouseY = 0, mouseButtons = 0;
int boundLeft = 0, boundRight = SCREEN_WIDTH - 1, boundTop = 0, boundBottom = SCREEN_HEIGHT - 1;
std::deque<int> keys;

const auto startTime = std::chrono::steady_clock::now();

struct KeyMap {
    SDL_Keycode key;
    int character;
};

// Keys that the host gives no text for; printable keys come as text input.
constexpr KeyMap KEY_MAP[] = {
    {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_TAB, 9},     {SDLK_BACKSPACE, 8},
    {SDLK_DELETE, 127}, {SDLK_ESCAPE, 27},  {SDLK_UP, 0},      {SDLK_DOWN, 0},
    {SDLK_LEFT, 0},     {SDLK_RIGHT, 0},    {SDLK_HOME, 0},    {SDLK_END, 0},
    {SDLK_PAGEUP, 0},   {SDLK_PAGEDOWN, 0}, {SDLK_INSERT, 0},  {SDLK_F1, 0},
    {SDLK_F2, 0},       {SDLK_F3, 0},       {SDLK_F4, 0},      {SDLK_F5, 0},
    {SDLK_F6, 0},       {SDLK_F7, 0},       {SDLK_F8, 0},      {SDLK_F9, 0},
    {SDLK_F10, 0},      {SDLK_F11, 0},      {SDLK_F12, 0},
};

struct ButtonMap {
    uint8_t sdlButton;
    int bit;
};

constexpr ButtonMap BUTTON_MAP[] = {
    {SDL_BUTTON_LEFT, MOUSE_LEFT}, {SDL_BUTTON_RIGHT, MOUSE_RIGHT}, {SDL_BUTTON_MIDDLE, MOUSE_MIDDLE}};


uint32_t nowMs() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime)
            .count());
}

// Where the scaled screen lies in the window's drawable area.
SDL_Rect screenRectangle(int outputWidth, int outputHeight) {
    int scale = std::max(1, std::min(outputWidth / SCREEN_WIDTH, outputHeight / SCREEN_HEIGHT));
    return SDL_Rect{(outputWidth - SCREEN_WIDTH * scale) / 2, (outputHeight - SCREEN_HEIGHT * scale) / 2,
                    SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale};
}

// Rows first..last of the framebuffer into the unscaled colour surface.
void convertRows(int first, int last) {
    uint32_t colours[256];
    for (int i = 0; i < 256; i++) {
        uint32_t rgb = 0xff000000u;
        for (int k = 0; k < 3; k++) {
            uint32_t v = dac[3 * i + k] & 63u;
            rgb |= ((v << 2) | (v >> 4)) << (16 - 8 * k);
        }
        colours[i] = rgb;
    }
    for (int y = first; y <= last; y++) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screenColours->pixels) + y * screenColours->pitch);
        const uint8_t* source = framebuffer + y * SCREEN_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; x++) row[x] = colours[source[x]];
    }
}

// The first and last rows that differ from the frame shown; 1 when none does.
int changedRows(int* first, int* last) {
    *first = 0;
    while (*first < SCREEN_HEIGHT && std::memcmp(framebuffer + *first * SCREEN_WIDTH, shownFrame + *first * SCREEN_WIDTH,
                                                 SCREEN_WIDTH) == 0)
        ++*first;
    if (*first == SCREEN_HEIGHT) return 1;
    *last = SCREEN_HEIGHT - 1;
    while (std::memcmp(framebuffer + *last * SCREEN_WIDTH, shownFrame + *last * SCREEN_WIDTH, SCREEN_WIDTH) == 0) --*last;
    return 0;
}

// Shows the frame when it changed since the last showing (or the window
// needs repainting): the whole window after a change of size, of the DAC or
// of the window's state, else the band of changed rows alone.
void presentIfChanged() {
    if (!screenShown) return;
    lastPresent = nowMs();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    bool whole = redrawWanted || surface->w != shownWidth || surface->h != shownHeight ||
                 std::memcmp(dac, shownDac, sizeof dac) != 0;
    int first = 0, last = SCREEN_HEIGHT - 1;
    if (!whole && changedRows(&first, &last)) return;
    std::memcpy(shownFrame + first * SCREEN_WIDTH, framebuffer + first * SCREEN_WIDTH,
                static_cast<size_t>(last - first + 1) * SCREEN_WIDTH);
    std::memcpy(shownDac, dac, sizeof dac);
    redrawWanted = false;
    shownWidth = surface->w;
    shownHeight = surface->h;
    convertRows(first, last);
    SDL_Rect target = screenRectangle(surface->w, surface->h);
    const int scale = target.w / SCREEN_WIDTH;
    SDL_Rect from{0, first, SCREEN_WIDTH, last - first + 1};
    SDL_Rect to{target.x, target.y + first * scale, target.w, from.h * scale};
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_BlitScaled(screenColours, &from, surface, &to);
    if (whole) SDL_UpdateWindowSurface(window);
    else SDL_UpdateWindowSurfaceRects(window, &to, 1);
}

// A pointer position in window coordinates to the screen's, within the bounds.
void pointerAt(int windowX, int windowY) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetWindowSizeInPixels(window, &ow, &oh);
    SDL_Rect r = screenRectangle(ow, oh);
    int64_t px = static_cast<int64_t>(windowX) * ow / std::max(1, ww);
    int64_t py = static_cast<int64_t>(windowY) * oh / std::max(1, wh);
    int scale = r.w / SCREEN_WIDTH;
    int x = static_cast<int>((px - r.x) >= 0 ? (px - r.x) / scale : -1);
    int y = static_cast<int>((py - r.y) >= 0 ? (py - r.y) / scale : -1);
    mouseX = clampTo(x, boundLeft, boundRight);
    mouseY = clampTo(y, boundTop, boundBottom);
}

void keyDown(const SDL_KeyboardEvent& k) {
    SDL_Keycode sym = k.keysym.sym;
    if ((k.keysym.mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) {
        keys.push_back(static_cast<int>(sym - SDLK_a) + 1);
        return;
    }
    for (const KeyMap& m : KEY_MAP)
        if (m.key == sym) {
            keys.push_back(m.character);
            return;
        }
}

void textInput(const SDL_TextInputEvent& t) {
    for (const char* p = t.text; *p != 0; p++) {
        auto c = static_cast<unsigned char>(*p);
        if (c >= 32 && c < 127) keys.push_back(c);   // ASCII only: the keyboard has no other codes
    }
}

void button(const SDL_MouseButtonEvent& b, bool down) {
    pointerAt(b.x, b.y);
    for (const ButtonMap& m : BUTTON_MAP)
        if (m.sdlButton == b.button) mouseButtons = down ? (mouseButtons | m.bit) : (mouseButtons & ~m.bit);
}

void windowEvent(const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_CLOSE) hostCloseRequested();
    // A button held while the focus went elsewhere would otherwise stay down.
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) mouseButtons = 0;
    redrawWanted = true;
}

void handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: hostCloseRequested();
    case SDL_MOUSEMOTION: pointerAt(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: button(e.button, true); break;
    case SDL_MOUSEBUTTONUP: button(e.button, false); break;
    case SDL_KEYDOWN: keyDown(e.key); break;
    case SDL_TEXTINPUT: textInput(e.text); break;
    case SDL_WINDOWEVENT: windowEvent(e.window); break;
    default: break;
    }
}

// Pointer events wait here and are applied only at an idle step, up to the
// next button change. Every poll then sees each change, as a
// script's one action per idle step: a quick click's press and release
// never cancel out, and a press never hides in a loop's first reading.
std::deque<SDL_Event> pending;

bool pointerEvent(const SDL_Event& e) {
    return e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
}

void takeEvent(const SDL_Event& e) {
    if (pointerEvent(e)) pending.push_back(e);
    else handleEvent(e);
}

void fetchEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) takeEvent(e);
}

// A button change that came after moves waits for the next step, so a loop
// sees where the pointer went before it sees the release there (a pull-down
// chooses the item under the pointer, not the one highlighted before).
void applyPending() {
    bool moved = false;
    while (!pending.empty()) {
        const SDL_Event e = pending.front();
        if (e.type != SDL_MOUSEMOTION && moved) return;
        pending.pop_front();
        handleEvent(e);
        if (e.type != SDL_MOUSEMOTION) return;
        moved = true;
    }
}

// A loop reads the mouse and the keyboard on every pass; asking the host
// more than once a millisecond only costs system calls.
uint32_t lastPump = 0;

void pumpEvents() {
    if (!videoReady) return;
    uint32_t now = nowMs();
    if (now == lastPump) return;
    lastPump = now;
    fetchEvents();
}

// Before the window is shown, keys come from the terminal the program was
// started from (the extended-memory question).
int readConsoleKey(int* character) {
    pollfd p{0, POLLIN, 0};
    unsigned char c = 0;
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN) || read(0, &c, 1) != 1) return -1;
    *character = c == '\n' ? 13 : c;
    return 0;
}

int failScreen(const char* what) {
    screenFailure = std::string(what) + ": " + SDL_GetError();
    if (screenColours != nullptr) SDL_FreeSurface(screenColours);
    if (window != nullptr) SDL_DestroyWindow(window);
    screenColours = nullptr;
    window = nullptr;
    if (videoReady) SDL_Quit();
    videoReady = false;
    return 0;
}

// SDL falls back on drivers that show nothing; a program there would run
// unseen, so they count only when asked for by name.
int invisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return 1;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && std::strcmp(asked, driver) == 0 ? 0 : 1;
}

std::string noDisplayReason() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        return "no display could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "no display could be opened: the display named in DISPLAY or WAYLAND_DISPLAY cannot be reached";
}

// Twice the size when the desktop has room for it with the window's frame.
int initialScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return usable.w >= 2 * SCREEN_WIDTH + 16 && usable.h >= 2 * SCREEN_HEIGHT + 48 ? 2 : 1;
}

}  // namespace

// The window is made here, hidden, so that a host that cannot show one is
// found out before the program goes on.
int platformDetectScreen() {
    if (window != nullptr) return 1;
    // Without a Wayland display, go straight to X: the Wayland library would
    // print its own complaint before SDL moved on.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The window's own surface, not one drawn through a texture: only then do
    // the rows a present updates alone reach the host.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::string why = SDL_GetError();
        failScreen("");
        screenFailure = noDisplayReason() + " (" + why + ")";
        return 0;
    }
    videoReady = true;
    if (invisibleDriver()) {
        failScreen("");
        screenFailure = noDisplayReason();
        return 0;
    }
    int scale = initialScale();
    window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                              SCREEN_HEIGHT * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return failScreen("the window could not be made");
    SDL_SetWindowMinimumSize(window, SCREEN_WIDTH, SCREEN_HEIGHT);
    screenColours = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    if (screenColours == nullptr || SDL_GetWindowSurface(window) == nullptr)
        return failScreen("the window could not be drawn");
    return 1;
}

const char* platformScreenFailure() { return screenFailure.c_str(); }

void platformOpenScreen() {
    if (window == nullptr || screenShown) return;
    SDL_ShowWindow(window);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    screenShown = true;
    redrawWanted = true;
    presentIfChanged();
}

void platformCloseScreen() {
    screenShown = false;
    if (!videoReady) return;
    SDL_FreeSurface(screenColours);
    SDL_DestroyWindow(window);
    screenColours = nullptr;
    window = nullptr;
    videoReady = false;
    SDL_Quit();
}

uint8_t* platformFramebuffer() { return framebuffer; }

void platformWriteDac(const uint8_t d[768]) { std::memcpy(dac, d, sizeof dac); }

const uint8_t* platformDac() { return dac; }

// Long work calls this from its progress meter: keep the window alive, and
// let a close end the program there too.
void platformPresent() {
    if (nowMs() - lastPresent < PRESENT_INTERVAL_MS) return;
    pumpEvents();
    presentIfChanged();
}

int platformMousePresent() { return 1; }

void platformReadMouse(int* x, int* y, int* buttons) {
    pumpEvents();
    if (nowMs() - lastPresent >= PRESENT_INTERVAL_MS) presentIfChanged();
    *x = mouseX;
    *y = mouseY;
    *buttons = mouseButtons;
}

void platformSetMouseBounds(int xMin, int xMax, int yMin, int yMax) {
    boundLeft = xMin;
    boundRight = xMax;
    boundTop = yMin;
    boundBottom = yMax;
    mouseX = clampTo(mouseX, boundLeft, boundRight);
    mouseY = clampTo(mouseY, boundTop, boundBottom);
}

int platformReadKey(int* character) {
    if (!screenShown) return readConsoleKey(character);
    pumpEvents();
    if (keys.empty()) return -1;
    *character = keys.front();
    keys.pop_front();
    return 0;
}

void platformIdle() {
    presentIfChanged();
    if (!videoReady) {
        SDL_Delay(IDLE_WAIT_MS);
        return;
    }
    if (pending.empty()) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, IDLE_WAIT_MS)) takeEvent(e);
    }
    fetchEvents();
    applyPending();
    lastPump = nowMs();
}

uint32_t platformMillis() { return nowMs(); }

// Half the machine's memory, at most 1.5 GiB, so the store's top stays a
// positive 32-bit address.
uint32_t platformExtendedMemoryKb() {
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return MAX_EXTENDED_KB;
    uint64_t kb = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 2 / 1024;
    return static_cast<uint32_t>(std::min<uint64_t>(kb, MAX_EXTENDED_KB));
}

