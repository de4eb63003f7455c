// The edit control's rules on their own: what a paste keeps, how a change
// is read from the widget's text, the one-level undo, word moves and the
// Ctrl keys an edit decides.
#include "providers/emulation/edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace emulation {
namespace {

using namespace std::string_literals;

// The cut comes at the first LF or CR LF, and a CR with no LF after it is kept: "a\r\r\nb" gives
// "a\r", as the second CR belongs to the line end. A paste that starts with a line end gives
// nothing, not its second line.
TEST(Edit, APasteKeepsItsFirstLineALoneCrStaysAndNulEndsIt) {
    // The s suffix keeps the characters after an embedded NUL. Without it the literal would end
    // there, and the NUL cases would test nothing.
    const struct {
        std::u16string pasted, kept;
    } cases[] = {
        {u"\n-3", u""},        {u"\r\n\r\n-2", u""},
        {u" -3", u" -3"},      {u"-1\r\n-5", u"-1"},
        {u"-1\n-5", u"-1"},    {u"-1\r-5", u"-1\r-5"},
        {u"\r-4", u"\r-4"},    {u"a\r\r\nb", u"a\r"},
        {u"-2", u"-2"},        {u"", u""},
        {u"-3\0-5"s, u"-3"},   {u"\0-5"s, u""},
        {u"x\ry\nz", u"x\ry"}, {u"a\tb", u"a\tb"},
        {u"-4\n", u"-4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(FirstLineOfPaste(c.pasted)), c.kept)
            << std::string(c.pasted.begin(), c.pasted.end());
}

// A change is a place, a count of characters removed there and the text put in. The texts alone
// can be ambiguous: "55" to "555" is an insertion at 1 with the caret at 2, but at 0 with the
// caret at 1. In "12345" to "1x45" with the caret at 2, the "23" at 1 gives way to "x".
TEST(Edit, AChangeIsReadFromTheTextBeforeAndAfterAndTheCaret) {
    const struct {
        std::u16string before, after;
        std::size_t caret, at, removed;
        std::u16string inserted;
    } cases[] = {
        {u"5", u"-", 1, 0, 1, u"-"},     // typed over the selection
        {u"-", u"-3", 2, 1, 0, u"3"},    // typed at the end
        {u"55", u"555", 2, 1, 0, u"5"},  // typed between equal characters
        {u"55", u"555", 1, 0, 0, u"5"},  // the same text, typed at the start
        {u"abc", u"ab", 2, 2, 1, u""},   // Backspace at the end
        {u"abc", u"ac", 1, 1, 1, u""},   // Delete after the first
        {u"aaa", u"aa", 1, 1, 1, u""},   // Backspace among equal characters
        {u"12345", u"1x45", 2, 1, 2, u"x"}, {u"", u"-2.5", 4, 0, 0, u"-2.5"},  // a text dropped in
        {u"abc", u"xyz", 0, 0, 3, u"xyz"},  // a caret that fits no change: the whole
    };
    for (const auto& c : cases) {
        const EditChange change = ChangeBetween(c.before, c.after, c.caret);
        const std::string what(c.before.begin(), c.before.end());
        EXPECT_EQ(change.at, c.at) << what;
        EXPECT_EQ(change.removed, c.removed) << what;
        EXPECT_EQ(change.inserted, c.inserted) << what;
    }
}

// Changes made one after another, then undo: the text and selection each gives.
struct Step {
    // Written as place, count removed, text inserted. An empty change marks an undo, so recording
    // an empty change cannot be tried here; NothingToUndoUntilAChange does that.
    EditChange change;  // with no text: undo
    std::u16string text;
    std::size_t from = 0, to = 0;  // after an undo
};

// Plays the edit control's part: it holds the text and applies each change itself, while EditUndo
// is told of the change and later puts the text back.
void RunChanges(const std::u16string& start, const std::vector<Step>& steps, const char* name) {
    std::u16string text = start;
    EditUndo undo;
    int n = 0;
    for (const Step& s : steps) {
        ++n;
        if (s.change.removed == 0 && s.change.inserted.empty()) {
            ASSERT_TRUE(undo.CanUndo()) << name << " step " << n;
            // Undo rewrites the text in place and returns the selection to show; the text is
            // compared below, as after a change.
            const auto [from, to] = undo.Undo(text);
            EXPECT_EQ(from, s.from) << name << " step " << n;
            EXPECT_EQ(to, s.to) << name << " step " << n;
        } else {
            // Recorded before the text is replaced, because the characters about to be removed are
            // needed for the undo and would be gone afterwards.
            undo.Record(text, s.change);
            text.replace(s.change.at, s.change.removed, s.change.inserted);
        }
        EXPECT_EQ(text, s.text) << name << " step " << n;
    }
}

// Changes that continue one another count as one: "-" typed over the selected "5" and then "3" are
// undone together. The next undo brings back "-3", selected from 0 to 2, and the one after that
// "5" again.
TEST(Edit, UndoHasOneLevelAndUndoingAgainRedoes) {
    const Step undo{};
    RunChanges(u"5",
               {{{0, 1, u"-"}, u"-"},
                {{1, 0, u"3"}, u"-3"},
                {undo.change, u"5", 0, 1},
                {undo.change, u"-3", 0, 2},
                {undo.change, u"5", 0, 1}},
               "typed over a selection");
    // A Backspace does not join the typing before it: the undo brings back just the "2", selected
    // from 3 to 4.
    RunChanges(u"-3",
               {{{2, 0, u"1"}, u"-31"},
                {{3, 0, u"2"}, u"-312"},
                {{3, 1, u""}, u"-31"},
                {undo.change, u"-312", 3, 4}},
               "typing, then Backspace");
    // Each Backspace ends where the last one began, at 3, 2 and 1, so the three are one change and
    // "bcd" comes back selected.
    RunChanges(u"abcd",
               {{{3, 1, u""}, u"abc"},
                {{2, 1, u""}, u"ab"},
                {{1, 1, u""}, u"a"},
                {undo.change, u"abcd", 1, 4}},
               "Backspace after Backspace");
    // Delete stays at the same place, 1, and the two characters it took there come back together.
    RunChanges(u"abcd", {{{1, 1, u""}, u"acd"}, {{1, 1, u""}, u"ad"}, {undo.change, u"abcd", 1, 3}},
               "Delete after Delete");
    // Typing at the place of the deletion joins it: one undo takes out the "x" and brings back the
    // "c".
    RunChanges(u"abc", {{{2, 1, u""}, u"ab"}, {{2, 0, u"x"}, u"abx"}, {undo.change, u"abc", 2, 3}},
               "Backspace, then typing where it deleted");
    // The "0" goes in at 0, away from the end of the "3" at 3, so the undo removes the "0" alone
    // and leaves an empty selection at 0.
    RunChanges(u"12",
               {{{2, 0, u"3"}, u"123"}, {{0, 0, u"0"}, u"0123"}, {undo.change, u"123", 0, 0}},
               "typing elsewhere starts a new change");
}

TEST(Edit, NothingToUndoUntilAChange) {
    EditUndo undo;
    EXPECT_FALSE(undo.CanUndo());
    // A change that removes and inserts nothing must not count, or the edit would offer an undo
    // with no effect.
    undo.Record(u"", {0, 0, u""});
    EXPECT_FALSE(undo.CanUndo());
    undo.Record(u"", {0, 0, u"1"});
    EXPECT_TRUE(undo.CanUndo());
    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
}

// Punctuation does not end a word: from 0 in "1.5-2,4  x" the next word starts at 9, after seven
// characters and two spaces. With no further word the answer is the end of the text, and going
// back it is 0.
TEST(Edit, WordsLieBetweenSpacesTabsAndLineEnds) {
    const struct {
        std::u16string text;
        std::size_t from, next, previous;
    } cases[] = {
        {u"-3 dB", 0, 3, 0},        {u"-3 dB", 3, 5, 0}, {u"-3 dB", 5, 5, 3},
        {u"-3 xdB", 6, 6, 3},       {u"-3 dB", 2, 3, 0}, {u"1.5-2,4  x", 0, 9, 0},
        {u"1.5-2,4  x", 10, 10, 9}, {u"a\tb", 0, 2, 0},  {u"", 0, 0, 0},
        {u"   ", 1, 3, 0},
    };
    for (const auto& c : cases) {
        const std::string what(c.text.begin(), c.text.end());
        EXPECT_EQ(NextWordStart(c.text, c.from), c.next) << what << " from " << c.from;
        EXPECT_EQ(PreviousWordStart(c.text, c.from), c.previous) << what << " from " << c.from;
    }
}

TEST(Edit, TheCtrlKeysAnEditDecides) {
    // Makes a stroke with Ctrl held; the cases without Ctrl use plainZ.
    const auto ctrl = [](Key key, char16_t c = 0, bool shift = false, bool alt = false) {
        KeyStroke k;
        k.key = key;
        k.character = c;
        k.control = true;
        k.shift = shift;
        k.alt = alt;
        return k;
    };
    KeyStroke plainZ;
    plainZ.key = Key::Character;
    plainZ.character = u'z';
    // Nothing and None differ: with None the key is left to the toolkit, as for Ctrl+V, while
    // Nothing is the edit's own decision that the key has no effect. Shift does not change Ctrl+Z,
    // but Alt held with it gives None.
    const struct {
        KeyStroke key;
        EditKeyAction action;
    } cases[] = {
        {ctrl(Key::Character, u'z'), EditKeyAction::Undo},
        {ctrl(Key::Character, u'z', true), EditKeyAction::Undo},
        {ctrl(Key::Character, u'y'), EditKeyAction::Nothing},
        {ctrl(Key::Character, u'a'), EditKeyAction::Nothing},
        {ctrl(Key::Backspace), EditKeyAction::Nothing},
        {ctrl(Key::Left), EditKeyAction::WordLeft},
        {ctrl(Key::Right, 0, true), EditKeyAction::WordRight},
        {ctrl(Key::Character, u'v'), EditKeyAction::None},  // the toolkit reads the clipboard
        {ctrl(Key::Character, u'c'), EditKeyAction::None},
        {ctrl(Key::Character, u'z', false, true), EditKeyAction::None},
        {plainZ, EditKeyAction::None},
    };
    int n = 0;
    for (const auto& c : cases) EXPECT_EQ(EditKeyActionOf(c.key), c.action) << "case " << ++n;
}

}  // namespace
}  // namespace emulation
