// The dialog's choice and notification handlers, the list hooks and the row pictures,
// with no setup library: every library call answers SetupLibNotBound, so no text is
// named and no label is rendered.
#include <gtest/gtest.h>

#include <climits>

#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "tests/setuplib/test_support.h"

using namespace testing_support;

namespace {

// A picture standing in for a rendered label, to see whether a handler dropped it.
void FillLabel(TextBitmap& bitmap) { bitmap.Attach(CreateBitmap(4, 4, 1, 32, nullptr)); }

class Unbound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadSetupLibrary(), SetupLibLoadFailed);
        ASSERT_TRUE(CreateBareWindow(dlg));
        PumpFor(50);
    }
    void TearDown() override { ::DestroyWindow(dlg.m_hWnd); }
    CQuorvelDlg dlg;
};

TEST_F(Unbound, TheProductIdStartsAsNoProduct) {
    CQuorvelDlg fresh;
    EXPECT_EQ(fresh.m_nProductId, -1);
}

TEST_F(Unbound, ANotificationOfTheStoredValueChangesNothing) {
    dlg.m_nChannelChoice[2] = 4;
    dlg.m_nLevelChoice = 2;
    dlg.m_nMidiChannel = 7;
    FillLabel(dlg.m_bmpChannelLabel[2]);
    FillLabel(dlg.m_bmpLevelLabel);
    FillLabel(dlg.m_bmpMidiChannelLabel);
    const HGDIOBJ labels[3] = {dlg.m_bmpChannelLabel[2].GetSafeHandle(),
                               dlg.m_bmpLevelLabel.GetSafeHandle(),
                               dlg.m_bmpMidiChannelLabel.GetSafeHandle()};
    const int paints = PaintCount(dlg);

    dlg.InputAudioChanged(2, 4);
    dlg.BoostLevelChanged(2);
    dlg.MidiChannelChanged(7);
    dlg.ApplyMidiChannelChoice(7);
    dlg.ApplyPopMenuChoice(PopMenuLevel, 2);

    EXPECT_EQ(dlg.m_bmpChannelLabel[2].GetSafeHandle(), labels[0]);
    EXPECT_EQ(dlg.m_bmpLevelLabel.GetSafeHandle(), labels[1]);
    EXPECT_EQ(dlg.m_bmpMidiChannelLabel.GetSafeHandle(), labels[2]);
    PumpFor(50);
    EXPECT_EQ(PaintCount(dlg), paints);
}

// A new value is stored and the old label goes; with no name for the new value the
// label stays empty. Notifications and the MIDI choice then ask for no repaint; a
// level choice repaints whatever the library answered.
TEST_F(Unbound, ANewValueWithoutANameLeavesAnEmptyLabel) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<int()> value;
        TextBitmap* label;
        int expected;
        bool repaints;
    };
    const Case cases[] = {
        {"input audio", [&] { dlg.InputAudioChanged(0, 1); }, [&] { return dlg.m_nChannelChoice[0]; },
         &dlg.m_bmpChannelLabel[0], 1, false},
        {"boost level", [&] { dlg.BoostLevelChanged(3); }, [&] { return dlg.m_nLevelChoice; },
         &dlg.m_bmpLevelLabel, 3, false},
        {"midi channel", [&] { dlg.MidiChannelChanged(15); }, [&] { return dlg.m_nMidiChannel; },
         &dlg.m_bmpMidiChannelLabel, 15, false},
        {"midi choice", [&] { dlg.ApplyMidiChannelChoice(4); }, [&] { return dlg.m_nMidiChannel; },
         &dlg.m_bmpMidiChannelLabel, 4, false},
        {"level choice", [&] { dlg.ApplyPopMenuChoice(PopMenuLevel, 1); },
         [&] { return dlg.m_nLevelChoice; }, &dlg.m_bmpLevelLabel, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillLabel(*c.label);
        const int paints = PaintCount(dlg);
        c.act();
        EXPECT_EQ(c.value(), c.expected);
        EXPECT_EQ(c.label->GetSafeHandle(), nullptr);
        PumpFor(30);
        EXPECT_EQ(PaintCount(dlg) > paints, c.repaints);
    }
}

// A send-pair choice always clears the route emphasis and repaints, whether or not the
// row changed; the unbound setter's answer is no caution.
TEST_F(Unbound, ASendPairChoiceClearsTheRouteAndRepaints) {
    for (int row : {1, 1}) {
        SCOPED_TRACE(row);
        dlg.m_nRouteHighlight = 5;
        const int paints = PaintCount(dlg);
        dlg.ApplyPopMenuChoice(static_cast<PopMenuKind>(PopMenuChannel + 2), row);
        EXPECT_EQ(dlg.m_nChannelChoice[2], 1);
        EXPECT_EQ(dlg.m_nRouteHighlight, -1);
        EXPECT_EQ(dlg.m_nWarnedPair, 0);
        EXPECT_GT(PaintCount(dlg), paints);
    }
}

TEST_F(Unbound, ListChoicesGoByKind) {
    dlg.ApplyListChoice(PopMenuMidi, 6);
    EXPECT_EQ(dlg.m_nMidiChannel, 6);
    dlg.ApplyListChoice(PopMenuLevel, 2);
    EXPECT_EQ(dlg.m_nLevelChoice, 2);
    dlg.ApplyListChoice(PopMenuChannel + 1, 1);
    EXPECT_EQ(dlg.m_nChannelChoice[1], 1);
    // Kinds without a list change nothing.
    for (int kind : {3, 6, -1, INT_MAX}) dlg.ApplyListChoice(kind, 0);
    EXPECT_EQ(dlg.m_nMidiChannel, 6);
    EXPECT_EQ(dlg.m_nLevelChoice, 2);
    EXPECT_EQ(dlg.m_nChannelChoice[0], 0);
    EXPECT_EQ(dlg.m_nChannelChoice[1], 1);
    EXPECT_EQ(dlg.m_nChannelChoice[2], 0);
}

TEST_F(Unbound, NoLibraryMeansNoRows) {
    for (int kind = -1; kind <= 6; ++kind) EXPECT_EQ(dlg.PopMenuRowCount(kind), 0) << kind;
}

TEST(RowPictures, OnlyPicturesTheDialogHolds) {
    CQuorvelDlg dlg;
    dlg.m_nSourceItemFirst[0] = 0;
    dlg.m_nSourceItemFirst[1] = 2;
    dlg.m_nSourceItemFirst[2] = 4;
    struct Case {
        int kind, variant, row;
        TextBitmap* expected;
    };
    const Case cases[] = {
        {PopMenuChannel, 0, 0, &dlg.m_bmpSourceItem[0][0]},
        {PopMenuChannel + 1, 1, 0, &dlg.m_bmpSourceItem[1][2]},
        {PopMenuChannel + 2, 0, 5, &dlg.m_bmpSourceItem[0][9]},
        {PopMenuChannel + 2, 1, 27, &dlg.m_bmpSourceItem[1][31]},
        {PopMenuChannel + 2, 0, 28, nullptr},
        {PopMenuChannel, 0, 31, &dlg.m_bmpSourceItem[0][31]},
        {PopMenuChannel, 0, 32, nullptr},
        {PopMenuChannel, 0, -1, nullptr},
        {PopMenuChannel, 2, 0, nullptr},
        {PopMenuChannel, -1, 0, nullptr},
        {PopMenuChannel + 1, 0, INT_MAX, nullptr},
        {PopMenuLevel, 1, 3, &dlg.m_bmpBoostItem[1][3]},
        {PopMenuLevel, 0, 4, nullptr},
        {PopMenuMidi, 0, 15, &dlg.m_bmpMidiItem[0][15]},
        {PopMenuMidi, 1, 16, nullptr},
        {3, 0, 0, nullptr},
        {6, 0, 0, nullptr},
        {-1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dlg.PopMenuItemPicture(c.kind, c.variant, c.row), c.expected)
            << "kind " << c.kind << " variant " << c.variant << " row " << c.row;
    }
}

}  // namespace
