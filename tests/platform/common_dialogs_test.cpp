// Open and save file dialogs (request, answer, buffer bounds, messages during
// the dialog), message boxes, and dropped files.
#include <cstring>
#include <string>

#include "tests/platform/layer_fixture.h"

namespace {

// Each description and its pattern end in their own NUL. The last written \0 and the one the
// compiler adds to the literal make the double NUL that ends the list, so dropping the last \0
// would leave the list unterminated.
const char kFilter[] = "YM SoundChip (*.YM)\0*.ym\0All files (*.*)\0*.*\0";

// Each test gets its own window, which owns the dialogs and receives the posted messages and
// dropped files. The presenter plays the user: since the dialog calls are modal, its answer is
// queued before the call that consumes it.
class CommonDialogs : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window = createWindow();
    }
    // The returned structure only points at the caller's buffer, which must outlive every call
    // made with it. The size counts the terminator.
    OPENFILENAMEA request(char* buffer, DWORD size) {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = window;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = size;
        ofn.lpstrTitle = "Select an YM-File";
        ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        ofn.lpstrDefExt = "ym";
        return ofn;
    }
    HWND window = nullptr;
};

TEST_F(CommonDialogs, TheRequestIsRecordedAndTheAnswerCopiedWithItsOffsets) {
    char buffer[260] = "";
    OPENFILENAMEA ofn = request(buffer, sizeof buffer);
    presenter.answerFile("/music/chip.ym");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(buffer, "/music/chip.ym");
    // Both offsets count characters from the start of the path: in "/music/chip.ym" the last slash
    // is at 6, so the name starts at 7, and the dot is at 11, so the extension starts at 12.
    EXPECT_EQ(ofn.nFileOffset, 7);
    EXPECT_EQ(ofn.nFileExtension, 12);

    ASSERT_EQ(presenter.fileDialogs().size(), 1u);
    const platform::FileDialogRequest& seen = presenter.fileDialogs()[0];
    EXPECT_FALSE(seen.save);
    EXPECT_EQ(seen.owner, window);
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(seen.filters, (Filters{{"YM SoundChip (*.YM)", "*.ym"}, {"All files (*.*)", "*.*"}}));
    EXPECT_EQ(seen.filterIndex, 1u);
    EXPECT_EQ(seen.maxFile, 260u);
    EXPECT_EQ(seen.title, "Select an YM-File");
    // 0x0004 (hide read-only) + 0x0800 (path must exist) + 0x1000 (file must exist).
    EXPECT_EQ(seen.flags, 0x1804u);
    EXPECT_EQ(seen.defaultExtension, "ym");
    EXPECT_TRUE(seen.bufferEmptied);

    // The same buffer again, not emptied this time, through the save dialog.
    presenter.answerCancel();
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(buffer, "/music/chip.ym");  // a cancel leaves the buffer alone
    ASSERT_EQ(presenter.fileDialogs().size(), 2u);
    EXPECT_TRUE(presenter.fileDialogs()[1].save);
    EXPECT_FALSE(presenter.fileDialogs()[1].bufferEmptied);
    EXPECT_EQ(presenter.fileDialogs()[1].initialFile, "/music/chip.ym");
}

TEST_F(CommonDialogs, AnAnswerMustFitTheBufferWithItsTerminator) {
    struct Case {
        size_t pathLength;
        DWORD bufferSize;
        BOOL result;
    };
    // A path needs its length plus one: 259 characters fill 260 bytes exactly, while 260
    // characters would need 261 and are refused.
    const Case cases[] = {{259, 260, TRUE}, {260, 260, FALSE}, {1, 2, TRUE}, {300, 260, FALSE}};
    for (const Case& c : cases) {
        std::vector<char> buffer(c.bufferSize, '\0');  // exact size: the sanitizer sees any overrun
        OPENFILENAMEA ofn = request(buffer.data(), c.bufferSize);
        // The leading slash counts towards the length, hence one letter fewer.
        std::string path = "/" + std::string(c.pathLength - 1, 'a');
        presenter.answerFile(path);
        EXPECT_EQ(GetOpenFileNameA(&ofn), c.result) << c.pathLength;
        // The buffer starts zeroed, so after a refused answer it must still read as empty, with no
        // partial path in it.
        EXPECT_EQ(std::string(buffer.data()), c.result ? path : "") << c.pathLength;
    }
    // No buffer to answer into: the dialog does not open.
    char one[1];
    OPENFILENAMEA none = request(one, 0);
    EXPECT_FALSE(GetOpenFileNameA(&none));
    // Answers that were too long still opened a dialog and were recorded; only the request with
    // size 0 adds no entry.
    EXPECT_EQ(presenter.fileDialogs().size(), std::size(cases));
}

TEST_F(CommonDialogs, PostedMessagesAreDeliveredWhileAFileDialogIsOpen) {
    bool openWhenDelivered = false;
    // The handler writes to a local by reference, so messages that reach it must be delivered
    // before this test returns.
    reaction() = [&](HWND, UINT message, WPARAM, LPARAM) {
        if (message == WM_USER) openWhenDelivered = platform::activeFileDialog() != nullptr;
    };
    char buffer[260] = "";
    OPENFILENAMEA ofn = request(buffer, sizeof buffer);
    // Posting only queues the message. The test runs no message loop of its own before the check,
    // so the save call itself has to deliver it.
    presenter.answerFile("/out.wav", [this] { PostMessageA(window, WM_USER, 0, 0); });
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_TRUE(openWhenDelivered);
    EXPECT_EQ(messagesTo(window), std::vector<UINT>{WM_USER});

    // With no answer queued the dialog is cancelled and the test told so.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(presenter.refusedActions().size(), 1u);
}

TEST_F(CommonDialogs, MessageBoxesAreModalAndRecorded) {
    EXPECT_EQ(
        MessageBoxA(nullptr, "WaveOut Device Open Failed.", "QUIBREL-Error", MB_OK | MB_ICONEXCLAMATION),
        IDOK);
    EXPECT_EQ(MessageBoxA(window, "no caption", nullptr, MB_ICONHAND), IDOK);
    ASSERT_EQ(presenter.messageBoxes().size(), 2u);
    const platform::MessageBoxRequest& first = presenter.messageBoxes()[0];
    EXPECT_EQ(first.owner, nullptr);
    EXPECT_EQ(first.text, "WaveOut Device Open Failed.");
    EXPECT_EQ(first.caption, "QUIBREL-Error");
    // MB_OK is 0, so only the icon bits remain.
    EXPECT_EQ(first.flags, 0x30u);
    EXPECT_EQ(presenter.messageBoxes()[1].owner, window);
    // A null caption is shown as "Error".
    EXPECT_EQ(presenter.messageBoxes()[1].caption, "Error");
}

TEST_F(CommonDialogs, DroppedFilesArriveAsAMessageAndAreReadWithinBounds) {
    EXPECT_FALSE(platform::dropFiles(window, {"/a.ym"}));  // not accepting yet
    DragAcceptFiles(window, TRUE);
    ASSERT_TRUE(platform::dropFiles(window, {"/music/one.ym", "/two.ym", "/three.ym"}));
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, UINT(WM_DROPFILES));
    HDROP drop = reinterpret_cast<HDROP>(msg.wParam);

    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 13u);  // length without copying
    struct Case {
        UINT index, size, copied;
        const char* text;
    };
    // The size includes the terminator but the returned count does not: 14 bytes just hold the 13
    // characters, 5 bytes give the 4 characters "/mus", and 1 byte holds the terminator alone.
    // Index 3 is one past the last file.
    const Case cases[] = {{0, 260, 13, "/music/one.ym"},
                          {0, 14, 13, "/music/one.ym"},
                          {0, 5, 4, "/mus"},
                          {0, 1, 0, ""},
                          {2, 260, 9, "/three.ym"},
                          {3, 260, 0, ""}};
    for (const Case& c : cases) {
        // The filler is not zero, so the terminator found by the comparison below has to come from
        // the call.
        std::vector<char> buffer(c.size, 'x');  // exact size: the sanitizer sees any overrun
        buffer.back() = c.index < 3 ? 'x' : '\0';
        EXPECT_EQ(DragQueryFileA(drop, c.index, buffer.data(), c.size), c.copied) << c.index << "/" << c.size;
        if (c.index < 3) {
            EXPECT_STREQ(buffer.data(), c.text) << c.index << "/" << c.size;
        }
    }
    char untouched[4] = "abc";
    // A real buffer of size 0 gives 0, unlike the null buffer above, which gives the length.
    EXPECT_EQ(DragQueryFileA(drop, 0, untouched, 0), 0u);
    EXPECT_STREQ(untouched, "abc");

    DragFinish(drop);
    // The handle value is used again after its release, and must then report no files.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);  // released
}

}  // namespace
