// The keyboard in a modal dialog, as the real dialog manager handles it: Tab
// between tab stops and checked radio buttons, arrow keys within a group in
// template order (choosing the radio button they land on), mnemonics shared
// by two controls or owned by one, and the controls that keep keys to
// themselves.
#include "tests/platform/dialog_manager_ids.h"
#include "tests/platform/layer_fixture.h"

namespace {

struct DialogRecord {
    std::vector<std::pair<int, int>> commands;  // (id, notification) of each WM_COMMAND
    BOOL initAnswer = TRUE;
};
DialogRecord& record() {
    static DialogRecord instance;
    return instance;
}

// Opens with Square, 8 bits, Lo&g and Voice A marked; OK or closing ends it.
INT_PTR CALLBACK keysDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            CheckRadioButton(dialog, IdSquare, IdTriangle, IdSquare);
            CheckRadioButton(dialog, IdWide, IdNarrow, IdWide);
            CheckRadioButton(dialog, IdLinear, IdLog2, IdLog);
            CheckDlgButton(dialog, IdVoiceA, BST_CHECKED);
            return record().initAnswer;
        case WM_COMMAND:
            record().commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IdGo) EndDialog(dialog, 1);
            return TRUE;
        case WM_CLOSE:
            EndDialog(dialog, 2);
            return TRUE;
        default:
            return FALSE;
    }
}

// A key a person presses, and where the focus is afterwards.
enum class Key { Tab, ShiftTab, Down, Up, AltLetter, Letter };
struct Press {
    Key key;
    char letter;
    int focusAfter;
};

class DialogKeys : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        record() = {};
        owner = createWindow();
    }

    void queue(const Press& press) {
        switch (press.key) {
            case Key::Tab:
                return presenter.pressTab();
            case Key::ShiftTab:
                return presenter.pressTab(true);
            case Key::Down:
                return presenter.pressArrow(true);
            case Key::Up:
                return presenter.pressArrow(false);
            case Key::AltLetter:
                return presenter.pressMnemonic(press.letter, true);
            case Key::Letter:
                return presenter.pressMnemonic(press.letter, false);
        }
    }

    // Plays the presses, checking the focus after each, then closes the dialog.
    void play(const char* dialog, const std::vector<Press>& presses) {
        for (size_t i = 0; i < presses.size(); ++i) {
            queue(presses[i]);
            presenter.run([this, i, expected = presses[i].focusAfter] {
                EXPECT_EQ(presenter.focusedControl(), std::optional<int>(expected)) << "after press " << i;
            });
        }
        presenter.closeDialog();
        DialogBoxParamA(platform::programInstance(), dialog, owner, keysDialog, 0);
    }

    // The marks of the Wave, Curve and Voices buttons, as a string of 0 and 1.
    std::string marks() const {
        std::string shown;
        for (int id : {IdSquare, IdScie, IdSinus, IdLinear, IdLog, IdLog2, IdVoiceA, IdVoiceC})
            shown += presenter.controlCheck(id) == BST_CHECKED ? '1' : '0';
        return shown;
    }

    using Commands = std::vector<std::pair<int, int>>;
    HWND owner = nullptr;
};

TEST_F(DialogKeys, TheFirstTabStopTakesTheFocusOnlyWhenInitDialogAsksForIt) {
    presenter.run([this] { EXPECT_EQ(presenter.focusedControl(), std::optional<int>(IDOK)); });
    presenter.closeDialog();
    DialogBoxParamA(platform::programInstance(), "KEYS", owner, keysDialog, 0);

    record().initAnswer = FALSE;
    presenter.run([this] { EXPECT_EQ(presenter.focusedControl(), std::nullopt); });
    // Arrows have nothing to move then; Tab starts at the first tab stop.
    presenter.pressArrow(true);
    presenter.pressTab();
    presenter.run([this] { EXPECT_EQ(presenter.focusedControl(), std::optional<int>(IDOK)); });
    presenter.closeDialog();
    DialogBoxParamA(platform::programInstance(), "KEYS", owner, keysDialog, 0);
    EXPECT_TRUE(presenter.refusedActions().empty());
}

// Tab visits the OK button, the checked button of each radio group and each
// check box, and wraps; Shift+Tab goes back the same way.
TEST_F(DialogKeys, TabStopsAtTheCheckedRadioButtonOfEachGroupAndAtEveryTabStop) {
    play("KEYS", {{Key::Tab, 0, IdSquare},
                  {Key::Tab, 0, IdWide},
                  {Key::Tab, 0, IdLog},
                  {Key::Tab, 0, IdVoiceA},
                  {Key::Tab, 0, IdVoiceC},
                  {Key::Tab, 0, IDOK},
                  {Key::ShiftTab, 0, IdVoiceC},
                  {Key::ShiftTab, 0, IdVoiceA},
                  {Key::ShiftTab, 0, IdLog},
                  {Key::ShiftTab, 0, IdWide},
                  {Key::ShiftTab, 0, IdSquare},
                  {Key::ShiftTab, 0, IDOK}});
    EXPECT_TRUE(record().commands.empty()) << "Tab clicked a control";
}

TEST_F(DialogKeys, TheTabStopFollowsTheRadioMark) {
    presenter.clickControl(IdScie);
    presenter.run([this] {
        for (const platform::ControlView& control : platform::dialogControls(platform::activeDialog())) {
            if (control.kind != platform::ControlKind::RadioButton) continue;
            EXPECT_EQ((control.style & WS_TABSTOP) != 0, control.check == BST_CHECKED) << control.id;
        }
    });
    play("KEYS", {{Key::ShiftTab, 0, IDOK}, {Key::Tab, 0, IdScie}});
}

// Down and Up stay within the group a WS_GROUP frame starts, in template
// order (Li&near is listed before Lo&g), skip the disabled button, and choose
// each unchecked automatic radio button they land on, sending its click. The
// Voices frame starts no group, so its check boxes share the Curve group: an
// arrow only focuses them, and wraps from them to Li&near, which it chooses.
TEST_F(DialogKeys, ArrowKeysMoveWithinTheGroupInTemplateOrderAndChooseTheRadioButton) {
    presenter.pressTab();  // to the checked Square
    presenter.run([this] { EXPECT_EQ(marks(), "10001010"); });
    play("KEYS", {{Key::Down, 0, IdScie},
                  {Key::Down, 0, IdSinus},  // past the disabled Triangle
                  {Key::Down, 0, IdSquare},
                  {Key::Up, 0, IdSinus},
                  {Key::Tab, 0, IdWide},
                  {Key::Down, 0, IdNarrow},
                  {Key::Down, 0, IdWide},
                  {Key::Tab, 0, IdLog},
                  {Key::Down, 0, IdLog2},
                  {Key::Down, 0, IdVoiceA},
                  {Key::Up, 0, IdLog2},  // already checked: no click
                  {Key::Down, 0, IdVoiceA},
                  {Key::Down, 0, IdVoiceC},
                  {Key::Down, 0, IdLinear},
                  {Key::Up, 0, IdVoiceC}});
    const Commands clicks = {{IdScie, BN_CLICKED},  {IdSinus, BN_CLICKED},  {IdSquare, BN_CLICKED},
                             {IdSinus, BN_CLICKED}, {IdNarrow, BN_CLICKED}, {IdWide, BN_CLICKED},
                             {IdLog2, BN_CLICKED},  {IdLinear, BN_CLICKED}};
    EXPECT_EQ(record().commands, clicks);
}

TEST_F(DialogKeys, ArrowKeysChooseAsTheyGoSoTheMarksFollowTheFocus) {
    presenter.pressTab();
    presenter.pressArrow(true);
    presenter.run([this] { EXPECT_EQ(marks(), "01001010"); });
    presenter.pressTab();
    presenter.pressTab();
    presenter.pressArrow(false);  // from Lo&g up to Li&near
    presenter.run([this] { EXPECT_EQ(marks(), "01010010"); });
    presenter.pressArrow(false);  // wraps to Voice C: only the focus moves
    presenter.run([this] { EXPECT_EQ(marks(), "01010010"); });
    play("KEYS", {});
}

// "S&cie" and "Voice &C" share c: each press moves the focus to the next of
// the two after the focused control, either case, and clicks neither.
TEST_F(DialogKeys, AMnemonicSharedByTwoControlsMovesBetweenThemWithoutClicking) {
    play("KEYS", {{Key::AltLetter, 'c', IdScie},
                  {Key::AltLetter, 'C', IdVoiceC},
                  {Key::Letter, 'c', IdScie},
                  {Key::Tab, 0, IdWide},
                  {Key::AltLetter, 'c', IdVoiceC}});
    EXPECT_TRUE(record().commands.empty());
}

// A mnemonic only one control has focuses and clicks it: a radio button is
// chosen, a check box flips, a push button sends its command.
TEST_F(DialogKeys, AUniqueMnemonicClicksItsButton) {
    presenter.pressMnemonic('i');
    presenter.run([this] { EXPECT_EQ(marks(), "00101010"); });
    presenter.pressMnemonic('a', false);
    presenter.run([this] { EXPECT_EQ(marks(), "00101000"); });
    presenter.pressMnemonic('N');
    presenter.run([this] {
        EXPECT_EQ(marks(), "00110000");
        EXPECT_EQ(presenter.focusedControl(), std::optional<int>(IdLinear));
    });
    presenter.pressMnemonic('t');  // the disabled Triangle does not answer
    presenter.pressMnemonic('x');
    presenter.pressMnemonic('o');
    EXPECT_EQ(DialogBoxParamA(platform::programInstance(), "KEYS", owner, keysDialog, 0), 1);
    const Commands clicks = {
        {IdSinus, BN_CLICKED}, {IdVoiceA, BN_CLICKED}, {IdLinear, BN_CLICKED}, {IDOK, BN_CLICKED}};
    EXPECT_EQ(record().commands, clicks);
    EXPECT_EQ(presenter.refusedActions(), (std::vector<std::string>{"press Alt+t", "press Alt+x"}));
}

// A label's mnemonic passes the focus to the field after it; an edit field
// keeps letters and arrows to itself; a static text with SS_NOPREFIX has no
// mnemonic; a push button without WS_TABSTOP is left out of Tab but answers
// its mnemonic.
TEST_F(DialogKeys, LabelsAndEditFieldsAsTheRealDialogManagerTreatsThem) {
    play("FORM", {{Key::Tab, 0, IdGo},
                  {Key::AltLetter, 'n', IdName},
                  {Key::Letter, 'g', IdName},  // typed into the field
                  {Key::Down, 0, IdName},
                  {Key::Tab, 0, IdGo},
                  {Key::Tab, 0, IdName},
                  {Key::AltLetter, 'r', IdName},
                  {Key::AltLetter, 's', IdStop}});
    EXPECT_EQ(record().commands, (Commands{{IdStop, BN_CLICKED}}));
    EXPECT_EQ(presenter.refusedActions(), (std::vector<std::string>{"press g", "press Down", "press Alt+r"}));
}

TEST_F(DialogKeys, AMouseFocusGoesOnlyToControlsThatTakeIt) {
    presenter.run([this] {
        HWND dialog = platform::activeDialog();
        EXPECT_FALSE(platform::focusControl(dialog, 1));  // the Wave frame
        EXPECT_FALSE(platform::focusControl(dialog, 4));  // the disabled Triangle
        EXPECT_FALSE(platform::focusControl(dialog, 99));
        EXPECT_TRUE(platform::focusControl(dialog, 3));
        EXPECT_EQ(presenter.focusedControl(), std::optional<int>(IdScie));
        EXPECT_EQ(marks(), "10001010") << "focusing is not clicking";
        EXPECT_FALSE(platform::pressTab(platform::topLevelWindows().front(), false));
    });
    play("KEYS", {{Key::Down, 0, IdSinus}});
}

}  // namespace
