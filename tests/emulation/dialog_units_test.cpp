// Dialog units and the dialog's face, without measuring any font.
#include "providers/emulation/dialog_units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DialogUnits, WindowsDialogFacesAreLiberationSansTheRasterOnesAt15Sixteenths) {
    struct Case {
        std::u16string typeface;
        int points, dpi;
        std::u16string family;
        int pixels;
    };
    const Case cases[] = {
        {u"MS Sans Serif", 8, 96, u"Liberation Sans", 10},  // 8 pt at 96 dpi, less a sixteenth
        {u"ms shell dlg", 8, 96, u"Liberation Sans", 10},
        {u"", 0, 96, u"Liberation Sans", 10},  // no face, no size: 8-point MS Sans Serif
        {u"MS Sans Serif", 8, 192, u"Liberation Sans", 20},
        {u"MS Shell Dlg 2", 8, 96, u"Liberation Sans", 11},  // outline faces keep the size
        {u"Tahoma", 9, 96, u"Liberation Sans", 12},
        {u"DejaVu Serif", 10, 96, u"DejaVu Serif", 13},  // 13.33 rounds down
        {u"MS Sans Serifs", 8, 96, u"MS Sans Serifs", 11},
    };
    for (const Case& c : cases) {
        const emulation::DialogFace face = emulation::DialogFaceFor(c.typeface, c.points, c.dpi);
        EXPECT_EQ(face.family, c.family) << std::string(c.typeface.begin(), c.typeface.end());
        EXPECT_EQ(face.pixelSize, c.pixels) << std::string(c.typeface.begin(), c.typeface.end());
    }
}

TEST(DialogUnits, UnitsArePixelsOfTheBaseUnitsRoundedHalfAwayFromZero) {
    EXPECT_EQ(emulation::AverageCharWidth(312), 6);  // the 52 letters of the dialog face
    EXPECT_EQ(emulation::AverageCharWidth(337), 6);
    EXPECT_EQ(emulation::AverageCharWidth(338), 7);
    const emulation::BaseUnits units{6, 13};
    EXPECT_EQ(emulation::DluToPixelsX(185, units), 278);  // 277.5
    EXPECT_EQ(emulation::DluToPixelsY(149, units), 242);  // 242.125
    EXPECT_EQ(emulation::DluToPixelsX(-5, units), -8);    // -7.5
    EXPECT_EQ(emulation::MulDiv(7, 1, 0), -1);
    EXPECT_EQ(emulation::MulDiv(5, -3, 2), -8);
    EXPECT_EQ(emulation::MulDiv(2147483647, 2, 2), 2147483647) << "no overflow on the way";
}

}  // namespace
