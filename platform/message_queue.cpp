// The message queue: any thread may post, the GUI thread takes and dispatches.
// The quit request is a flag rather than a queued message, so that it is seen
// only after every message posted before it. The queue is a fixed ring, so
// that posting from the sound device's thread never allocates; like the real
// service it holds at most 10,000 messages, and a post to a full queue fails.
#include <array>
#include <mutex>

#include "layer_state.h"

namespace {

constexpr size_t kQueueCapacity = 10000;

struct Queue {
    std::mutex mutex;
    std::array<MSG, kQueueCapacity> ring{};
    size_t head = 0;   // oldest message
    size_t count = 0;  // messages held
    bool quitPending = false;
    int quitCode = 0;

    bool push(const MSG& msg) {
        if (count == ring.size()) return false;
        ring[(head + count) % ring.size()] = msg;
        ++count;
        return true;
    }
    bool pop(MSG& msg) {
        if (count == 0) return false;
        msg = ring[head];
        head = (head + 1) % ring.size();
        --count;
        return true;
    }
};

Queue& queue() {
    static Queue instance;
    return instance;
}

}  // namespace

namespace platform {

bool takeMessage(MSG& msg) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.pop(msg)) return true;
    if (!q.quitPending) return false;
    q.quitPending = false;
    msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, 0, {0, 0}};
    return true;
}

void clearMessageQueue() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.head = 0;
    q.count = 0;
    q.quitPending = false;
    q.quitCode = 0;
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatformWindow* target = liveWindow(window);
    if (target == nullptr) return 0;
    if (target->dialogProc != nullptr) return target->dialogProc(window, message, wParam, lParam);
    return target->windowProc != nullptr ? target->windowProc(window, message, wParam, lParam) : 0;
}

bool runModalLoop(const std::function<bool()>& done) {
    while (!done()) {
        MSG msg;
        if (!takeMessage(msg)) {
            currentPresenter().waitForWork();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace platform

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.push(MSG{window, message, wParam, lParam, 0, {0, 0}})) return FALSE;
    }
    platform::currentPresenter().wake();
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    {
        Queue& q = queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        q.quitPending = true;
        q.quitCode = exitCode;
    }
    platform::currentPresenter().wake();
}

// Filters are not supported: the program reads every message of its thread.
BOOL WINAPI GetMessageA(LPMSG msg, HWND, UINT, UINT) {
    if (msg == nullptr) return -1;
    while (!platform::takeMessage(*msg)) platform::currentPresenter().waitForWork();
    return msg->message != WM_QUIT;
}

// There is no keyboard input to translate into characters.
BOOL WINAPI TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    return platform::sendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
