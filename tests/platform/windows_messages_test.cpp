// The message queue across threads, the loop and its quit, dispatch to the
// right procedure, the default procedure, titles and class registration.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "tests/platform/layer_fixture.h"

namespace {

// Checks the message queue and the window calls through windows made by the LayerTest fixture. A
// test posts, dispatches or closes, then compares the messages listed by received() or the state
// reported by windowView(). Where something must happen inside the window procedure, the test sets
// reaction(), as the threaded test does to post the quit. Messages pile up in received(), so a
// test that checks a later step alone clears the list first.
class WindowsMessages : public LayerTest {};

TEST_F(WindowsMessages, PostsFromAnotherThreadArriveInOrderAndWakeTheWaitingLoop) {
    platform::installPresenter(nullptr);  // the built-in presenter blocks for real
    HWND window = createWindow();
    constexpr int kBursts = 20, kPerBurst = 50;
    reaction() = [](HWND, UINT message, WPARAM wParam, LPARAM) {
        // The numbers run from 0 to 20 * 50 - 1 = 999, so the last post ends the loop with code 7.
        if (message == WM_USER && wParam == kBursts * kPerBurst - 1) PostQuitMessage(7);
    };
    std::mutex mutex;
    std::condition_variable finished;
    bool loopEnded = false;
    // Bursts with pauses, so that the loop is asleep when most of them come.
    std::thread device([&] {
        for (int burst = 0; burst < kBursts; ++burst) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (int i = 0; i < kPerBurst; ++i) PostMessageA(window, WM_USER, burst * kPerBurst + i, 0);
        }
        // A lost wake-up would leave the loop asleep; this wakes it and tells.
        std::unique_lock<std::mutex> lock(mutex);
        // Returns false only if the loop is still running after 20 seconds. The predicate also
        // covers a loop that ended before this wait began, when the notification would have been
        // missed.
        if (!finished.wait_for(lock, std::chrono::seconds(20), [&] { return loopEnded; })) {
            // Leaves a trace in received(), so a run that needed rescuing fails the count of 0
            // below even though it finishes.
            PostMessageA(window, WM_USER + 1, 0, 0);
            platform::currentPresenter().wake();
        }
    });
    int exitCode = runLoop();
    {
        std::lock_guard<std::mutex> lock(mutex);
        loopEnded = true;
    }
    finished.notify_one();
    // The thread uses the mutex, the condition and the flag by reference, so it must end before
    // they go out of scope.
    device.join();

    EXPECT_EQ(exitCode, 7);
    std::vector<WPARAM> order;
    for (const Received& r : received())
        if (r.message == WM_USER) order.push_back(r.wParam);
    ASSERT_EQ(order.size(), size_t(kBursts * kPerBurst));
    // With the size already checked, value i at place i rules out losses, duplicates and swaps.
    for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i);
    EXPECT_EQ(std::count_if(received().begin(), received().end(),
                            [](const Received& r) { return r.message == WM_USER + 1; }),
              0);
}

TEST_F(WindowsMessages, QuitComesAfterEveryPostedMessageWithItsExitCode) {
    HWND window = createWindow();
    PostMessageA(window, WM_USER, 1, 0);
    // Posted between the two messages, yet the quit is held back until the queue is empty: the
    // loop sees 1, then 2, then 0 with WM_QUIT.
    PostQuitMessage(42);
    PostMessageA(window, WM_USER, 2, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 42u);
    // A null MSG is an error, told apart from a message and from the quit by -1.
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

LRESULT CALLBACK otherProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    // Writes what it was called with into the title, so WM_USER (1024) with wParam 9 reads "other
    // 1024 9"; the 5 shows that dispatch passes the result back.
    SetWindowTextA(window, ("other " + std::to_string(message) + " " + std::to_string(wParam)).c_str());
    return 5;
}

TEST_F(WindowsMessages, DispatchCallsTheProcedureOfTheTargetWindowOnly) {
    HWND first = createWindow();
    WNDCLASSA wc{};
    wc.lpfnWndProc = otherProc;
    wc.lpszClassName = "Other";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Registered as "Other" and found as "other", since class names ignore case.
    HWND second = CreateWindowExA(0, "other", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);

    MSG toSecond{second, WM_USER, 9, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&toSecond), 5);
    EXPECT_EQ(platform::windowView(second).title, "other 1024 9");
    EXPECT_TRUE(received().empty());

    MSG toFirst{first, WM_USER, 3, 0, 0, {0, 0}};
    DispatchMessageA(&toFirst);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].window, first);

    // No window, or a destroyed one: nothing is called.
    ASSERT_TRUE(DestroyWindow(first));
    // Destroying the window sent it WM_DESTROY, which would otherwise still be in the list.
    received().clear();
    MSG orphan{nullptr, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&orphan), 0);
    EXPECT_EQ(DispatchMessageA(&toFirst), 0);
    EXPECT_TRUE(received().empty());
}

TEST_F(WindowsMessages, ClosingGoesThroughTheDefaultProcedureToDestroy) {
    HWND window = createWindow();
    // WM_CLOSE falls through to the default procedure, which destroys the window, and that brings
    // WM_DESTROY.
    ASSERT_TRUE(platform::closeWindow(window));
    EXPECT_EQ(messagesTo(window), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(platform::isWindow(window));
    EXPECT_EQ(runLoop(), 0);  // the procedure's WM_DESTROY posted the quit
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(platform::closeWindow(window));
    EXPECT_EQ(DefWindowProcA(window, WM_PAINT, 0, 0), 0);
}

TEST_F(WindowsMessages, TitlesAreCopiedWithinTheCallersBuffer) {
    HWND window = createWindow();
    ASSERT_TRUE(SetWindowTextA(window, "ATARI Quibrel"));
    std::vector<char> small(5, 'x');
    // The size counts the terminator, so 5 leaves room for 4 characters, and the return value is
    // the number copied without it.
    EXPECT_EQ(GetWindowTextA(window, small.data(), 5), 4);
    EXPECT_STREQ(small.data(), "ATAR");
    char whole[64];
    EXPECT_EQ(GetWindowTextA(window, whole, sizeof whole), 13);
    EXPECT_STREQ(whole, "ATARI Quibrel");
    // A size of 0 has no room even for the terminator.
    EXPECT_EQ(GetWindowTextA(window, whole, 0), 0);
}

TEST_F(WindowsMessages, ClassesAreNamedRegardlessOfCaseAndRegisteredOnce) {
    createWindow("Quibrel");
    WNDCLASSA again{};
    again.lpfnWndProc = recordingProc;
    again.lpszClassName = "QUIBREL";
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
}

TEST_F(WindowsMessages, RepaintRequestsAndShowingAreRecorded) {
    HWND window = createWindow();
    EXPECT_FALSE(platform::windowView(window).visible);
    // ShowWindow returns whether the window was visible before, hence false on the first showing.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(platform::windowView(window).visible);
    EXPECT_TRUE(UpdateWindow(window));
    RECT part{0, 0, 4, 4};
    InvalidateRect(window, &part, FALSE);
    // A null rectangle means the whole client area. This call comes last because the view keeps
    // the count of both requests but the details of the latest.
    InvalidateRect(window, nullptr, TRUE);
    platform::WindowView view = platform::windowView(window);
    EXPECT_EQ(view.invalidations, 2);
    EXPECT_TRUE(view.lastInvalidateWhole);
    EXPECT_TRUE(view.lastInvalidateErase);
}

}  // namespace
