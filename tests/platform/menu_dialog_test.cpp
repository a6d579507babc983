// Menus built from the resources and changed by command, menu clicks, and
// modal dialogs: controls, radio groups, check boxes, Enter / Escape / close,
// and the nested loop that keeps serving the main window.
#include <thread>

#include "tests/platform/layer_fixture.h"
#include "tests/platform/sample_ids.h"

namespace {

// Drives the menu and dialog calls of the layer through real window and dialog procedures that log
// what they receive. The menu tests act on a window directly and read the log after each step. The
// dialog tests work the other way round: DialogBoxParamA does not return until the dialog ends, so
// the reaction and all presenter actions are queued first, then open() plays them in order, and
// the log is checked afterwards. Both logs are static and outlive a test, so each set-up has to
// empty them.
class Menus : public LayerTest {
protected:
    void SetUp() override {
        // The base set-up resets the platform, so it has to come before the window is created.
        LayerTest::SetUp();
        window = createWindow("Recorder", "samplemenu");  // the script says "SampleMenu"
        menu = platform::windowView(window).menu;
    }
    HWND window = nullptr;
    HMENU menu = nullptr;
};

TEST_F(Menus, TheClassMenuIsBuiltFromTheResourceInScriptOrder) {
    ASSERT_NE(menu, nullptr);
    std::vector<platform::MenuItemView> bar = platform::menuItems(menu);
    // The size checks are ASSERTs because the lines after them index into the vector.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].text, "&File");
    EXPECT_NE(bar[0].popup, nullptr);
    EXPECT_EQ(bar[1].text, "&Help");
    EXPECT_EQ(bar[1].id, UINT(CmdHelp));

    std::vector<platform::MenuItemView> file = platform::menuItems(bar[0].popup);
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[0].id, UINT(CmdOpen));
    EXPECT_EQ(file[0].state, 0u);
    EXPECT_EQ(file[1].state, UINT(MF_GRAYED));
    EXPECT_TRUE(file[2].separator);
    // The popup handle of an item leads to the next level down, so nested menus are read by
    // calling menuItems again.
    std::vector<platform::MenuItemView> recent = platform::menuItems(file[3].popup);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].text, "Say \"hi\"");
    EXPECT_EQ(recent[0].state, UINT(MF_CHECKED));
    EXPECT_EQ(recent[1].text, "Tab\there");
    EXPECT_EQ(recent[1].state, UINT(MF_DISABLED));
}

TEST_F(Menus, EnableMenuItemFindsItemsByCommandAndReturnsThePreviousState) {
    struct Case {
        UINT command, enable;
        BOOL previous;
    };
    // The rows run in order on one menu, and each relies on the state left by the one before.
    // CmdClose starts grayed, so the first call returns MF_GRAYED and enables it, the second finds
    // it enabled, and the third also returns MF_ENABLED while graying it again. An unknown command
    // gives -1.
    const Case cases[] = {
        {CmdClose, MF_ENABLED, MF_GRAYED},
        {CmdClose, MF_ENABLED, MF_ENABLED},
        {CmdClose, MF_GRAYED, MF_ENABLED},
        {CmdNested, MF_GRAYED, MF_DISABLED},  // in a nested popup
        {999, MF_GRAYED, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnableMenuItem(menu, c.command, MF_BYCOMMAND | c.enable), c.previous) << c.command;
    EXPECT_EQ(platform::menuItemState(menu, CmdClose), UINT(MF_GRAYED));
    EXPECT_EQ(platform::menuItemState(menu, CmdNested), UINT(MF_GRAYED));
    // The menu goes away with its window, so even a command that existed before now gives -1.
    DestroyWindow(window);
    EXPECT_EQ(EnableMenuItem(menu, CmdOpen, MF_GRAYED), -1);
}

TEST_F(Menus, OpeningTheMenuSendsInitMenuAndOnlyEnabledItemsPostTheirCommand) {
    ASSERT_TRUE(platform::clickMenuItem(window, CmdOpen));
    ASSERT_EQ(received().size(), 1u);  // WM_INITMENU is sent, the command posted
    EXPECT_EQ(received()[0].message, UINT(WM_INITMENU));
    EXPECT_EQ(received()[0].wParam, reinterpret_cast<WPARAM>(menu));
    MSG msg;
    // Nothing reaches the window procedure until the posted command is fetched and dispatched
    // here.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    DispatchMessageA(&msg);
    EXPECT_EQ(received().back().message, UINT(WM_COMMAND));
    EXPECT_EQ(LOWORD(received().back().wParam), CmdOpen);

    received().clear();
    EXPECT_FALSE(platform::clickMenuItem(window, CmdClose));  // grayed
    EXPECT_FALSE(platform::clickMenuItem(window, 999));
    // A refused click still opens the menu, so each of the two attempts leaves one WM_INITMENU and
    // no command.
    EXPECT_EQ(messagesTo(window), (std::vector<UINT>{WM_INITMENU, WM_INITMENU}));

    // States are read after WM_INITMENU, which may change them.
    reaction() = [](HWND, UINT message, WPARAM wParam, LPARAM) {
        // The menu handle arrives in wParam. The item was refused a moment ago, so the next click
        // can succeed only if its state is read after this handler ran.
        if (message == WM_INITMENU) EnableMenuItem(reinterpret_cast<HMENU>(wParam), CmdClose, MF_ENABLED);
    };
    EXPECT_TRUE(platform::clickMenuItem(window, CmdClose));
}

// ---- Dialogs

struct DialogLog {
    std::vector<Received> messages;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> react;
};
// DialogBoxParamA takes a plain function pointer, which cannot carry test state, so the procedure
// reaches its log and reaction through this function.
DialogLog& dialogLog() {
    static DialogLog log;
    return log;
}
INT_PTR CALLBACK recordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    dialogLog().messages.push_back({dialog, message, wParam, lParam});
    // The message is logged before the reaction runs, so a reaction that ends the dialog still
    // leaves its message in the log. Without a reaction the answer is FALSE, meaning not handled.
    return dialogLog().react ? dialogLog().react(dialog, message, wParam, lParam) : FALSE;
}

class Dialogs : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        dialogLog() = {};
        window = createWindow("Recorder", "SampleMenu");
    }
    // Blocks until EndDialog is called and returns the value given there, or -1 when the template
    // is not found. Whatever should happen inside the dialog must be queued on the presenter
    // first.
    INT_PTR open(LPCSTR name, LPARAM param = 0) {
        return DialogBoxParamA(platform::programInstance(), name, window, recordingDialog, param);
    }
    // The commands the dialog procedure received, as (id, code) pairs.
    static std::vector<std::pair<int, int>> commands() {
        std::vector<std::pair<int, int>> result;
        // WM_COMMAND packs the control id into the low word of wParam and the notification code
        // into the high word.
        for (const Received& r : dialogLog().messages)
            if (r.message == WM_COMMAND) result.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
        return result;
    }
    HWND window = nullptr;
};

TEST_F(Dialogs, TheDialogIsBuiltFromItsTemplateAndEndsWithTheEndDialogResult) {
    dialogLog().react = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 77);
        return message == WM_INITDIALOG;
    };
    HWND seen = nullptr;
    // Runs while the dialog is open. The handle is stored through a reference so that the test can
    // check after open() returns that the window is gone.
    presenter.run([&, window = window] {
        seen = platform::activeDialog();
        // An ASSERT in a lambda leaves only the lambda. The queued Enter still follows and ends
        // the dialog.
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(platform::windowView(seen).title, "First");
        EXPECT_EQ(platform::windowView(seen).owner, window);
        std::vector<platform::ControlView> controls = platform::dialogControls(seen);
        using K = platform::ControlKind;
        const std::vector<K> kinds = {
            K::DefaultPushButton, K::PushButton, K::GroupBox, K::RadioButton, K::RadioButton, K::RadioButton,
            K::RadioButton,       K::CheckBox,   K::Static,   K::Static,      K::ListBox};
        ASSERT_EQ(controls.size(), kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(controls[i].kind, kinds[i]) << i;
        EXPECT_EQ(controls[3].text, "A");
        EXPECT_EQ(controls[3].id, IdRadioA);
        EXPECT_EQ(controls[10].x, 150);
        EXPECT_EQ(controls[10].height, 60);
    });
    presenter.pressEnter();
    EXPECT_EQ(open("FirstDialog", 1234), 77);
    ASSERT_FALSE(dialogLog().messages.empty());
    EXPECT_EQ(dialogLog().messages[0].message, UINT(WM_INITDIALOG));
    EXPECT_EQ(dialogLog().messages[0].lParam, 1234);
    // Enter presses the default button, here IDOK, and that single command ends the dialog with
    // 77.
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}}));
    EXPECT_FALSE(platform::isWindow(seen));
    EXPECT_EQ(presenter.dialogsOpened(), std::vector<std::string>{"FirstDialog"});
    EXPECT_EQ(open("NoSuchDialog"), -1);
    EXPECT_TRUE(presenter.refusedActions().empty());
}

TEST_F(Dialogs, ClicksMoveRadioMarksWithinTheirGroupAndFlipCheckBoxes) {
    dialogLog().react = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Marks B and clears the rest of the range A to B, which gives the first row of the
            // steps below.
            CheckRadioButton(dialog, IdRadioA, IdRadioB, IdRadioB);
            CheckDlgButton(dialog, IdCheck, BST_CHECKED);
        }
        if (message == WM_CLOSE) EndDialog(dialog, 5);
        return TRUE;
    };
    // After each click: the marks of A, B, C, D and the check box.
    struct Step {
        // Zero means no click, just a check of the marks.
        int click;
        std::vector<UINT> marks;
    };
    const std::vector<Step> steps = {
        {0, {0, 1, 0, 0, 1}},         // as WM_INITDIALOG set them
        {IdRadioA, {1, 0, 0, 0, 1}},  // A and B share the group the group box starts
        {IdRadioA, {1, 0, 0, 0, 1}},  // clicking the marked one keeps it
        {IdRadioC, {1, 0, 1, 0, 1}},  // C starts a group of its own (WS_GROUP)
        {IdRadioD, {1, 0, 0, 1, 1}}, {IdCheck, {1, 0, 0, 1, 0}},
        {IdCheck, {1, 0, 0, 1, 1}},  {IdRadioB, {0, 1, 0, 1, 1}},  // the group ends where C's begins
    };
    for (const Step& step : steps) {
        if (step.click != 0) presenter.clickControl(step.click);
        // The closure runs later, inside open(), when the loop variable is gone, so step is
        // captured by value. Queuing a check after each click keeps the two in step.
        presenter.run([&presenter = presenter, step] {
            std::vector<UINT> marks;
            for (int id : {IdRadioA, IdRadioB, IdRadioC, IdRadioD, IdCheck}) {
                marks.push_back(presenter.controlCheck(id));
                // The mark the presenter shows and the one the program reads through the API must
                // agree.
                EXPECT_EQ(IsDlgButtonChecked(platform::activeDialog(), id), presenter.controlCheck(id));
            }
            EXPECT_EQ(marks, step.marks) << "after clicking " << step.click;
        });
    }
    presenter.clickControl(-1);  // static texts and group frames take no clicks
    presenter.closeDialog();
    EXPECT_EQ(open("FirstDialog"), 5);
    // Clicking A while it is already marked still reports a command, so A appears twice. The marks
    // set in WM_INITDIALOG report none.
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{IdRadioA, BN_CLICKED},
                                                            {IdRadioA, BN_CLICKED},
                                                            {IdRadioC, BN_CLICKED},
                                                            {IdRadioD, BN_CLICKED},
                                                            {IdCheck, BN_CLICKED},
                                                            {IdCheck, BN_CLICKED},
                                                            {IdRadioB, BN_CLICKED}}));
    EXPECT_EQ(presenter.refusedActions(), std::vector<std::string>{"click control -1"});
}

TEST_F(Dialogs, EnterEscapeAndClosingOnlyReportWhatThePersonDid) {
    // The procedure answers TRUE to everything but ends the dialog only when told.
    dialogLog().react = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return TRUE; };
    presenter.pressEscape();
    presenter.closeDialog();
    presenter.pressEnter();
    // Ends the dialog from outside its procedure. Without this step nothing in the script would
    // call EndDialog and open() would not return.
    presenter.run([] {
        ASSERT_NE(platform::activeDialog(), nullptr);  // still open after all three
        EndDialog(platform::activeDialog(), 3);
    });
    EXPECT_EQ(open(MAKEINTRESOURCEA(SAMPLE_DIALOG_ID)), 3);
    // Escape is IDCANCEL; Enter is the template's default button.
    EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{IDCANCEL, 0}, {IdDefault, 0}}));
    size_t closes = 0;
    // The comparison adds 0 or 1. One WM_CLOSE is expected, from closeDialog, because Escape
    // arrives as a command instead.
    for (const Received& r : dialogLog().messages) closes += r.message == WM_CLOSE;
    EXPECT_EQ(closes, 1u);
}

TEST_F(Dialogs, TheNestedLoopKeepsDeliveringTheMainWindowsMessages) {
    dialogLog().react = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
        return FALSE;
    };
    bool openWhenDelivered = false;
    reaction() = [&](HWND, UINT message, WPARAM, LPARAM) {
        if (message == WM_USER) openWhenDelivered = platform::activeDialog() != nullptr;
    };
    // Joining at once guarantees that the message is in the window's queue before this step ends
    // and the next one starts.
    presenter.run([this] { std::thread([w = window] { PostMessageA(w, WM_USER, 0, 0); }).join(); });
    presenter.run([this] {
        EXPECT_FALSE(platform::clickMenuItem(window, CmdOpen));  // the owner takes no input meanwhile
        EXPECT_FALSE(platform::closeWindow(window));
    });
    presenter.pressEnter();
    EXPECT_EQ(open("FirstDialog"), 1);
    EXPECT_TRUE(openWhenDelivered);
    // The log holds WM_USER alone, so the refused menu click must not send even WM_INITMENU, and
    // the refused close no WM_CLOSE.
    EXPECT_EQ(messagesTo(window), std::vector<UINT>{WM_USER});
}

}  // namespace
