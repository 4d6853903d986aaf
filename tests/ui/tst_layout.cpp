// The main window's layout and the About box: every named control in place, with its kind,
// page, position, size, texts and state at start; menus, toolbar, status bar and frame.
//
// Positions in the tables are twips as the window is designed: 15 twips to a pixel. Controls
// outside the tab control count from the top of the client area including the toolbar (336
// twips); controls on a tab count from the tab control's top including its tab strip (590
// twips); Qt places both below those strips.
//
// With TORMELIN_SCREENSHOT_DIR set, screenshots() writes one PNG per tab and one of the
// About box to that directory.

#include "model/formmodel.h"
#include "ui/accessibility.h"
#include "ui/binder.h"
#include "ui/flagcheckbox.h"
#include "ui/frmabout.h"
#include "ui/frmmain_layout.h"
#include "ui/pictures.h"
#include "ui/programstyle.h"
#include "ui/tabpages.h"
#include "ui_frmmain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

constexpr int kToolbarTwips = 336;
constexpr int kTabStripTwips = 590;

int px(int twips) {
    return qRound(twips / 15.0);
}

// Where a control given in twips lands in its Qt parent, in pixels.
QRect toPixels(const QString& home, const QRect& twips, const QStringList& look) {
    int top = twips.y();
    if (home == QLatin1String("centralwidget"))
        top -= kToolbarTwips;
    else if (home.startsWith(QLatin1String("tab")))
        top -= kTabStripTwips;
    const int height = look.contains(QLatin1String("line"))
                           ? (look.contains(QLatin1String("width2")) ? 2 : 1)
                           : px(twips.height());
    return QRect(px(twips.x()), px(top), px(twips.width()), height);
}

// A caption as the user reads it: "&&" shows as "&", a single "&" marks the access key.
QString shownText(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Fonts whose widths match Arial's; the caption checks only mean something with one of them.
bool arialMetrics(const QFont& font) {
    static const QStringList families = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                         QStringLiteral("Arimo")};
    return families.contains(QFontInfo(font).family());
}

void addControlColumns() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QStringList>("look");
}

// One control: name, class, parent (tab page, "DeviceFound", "centralwidget" or the dialog),
// left, top, width, height in twips, caption or initial text, tooltip, and its look:
//   disabled hidden readonly editable max2 below  - state at start, holder placed below
//   centre right bold underline arial12 rtl      - caption alignment and font
//   darkred hl black                             - text colour
//   box hatch picture line title inactive grey white width2 - shapes, lines, pictures
void row(const char* name, const char* kind, const char* home, QRect twips, const char* text,
         const char* tip, const char* look) {
    QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(home) << twips
                        << QString::fromUtf8(text) << QString::fromUtf8(tip)
                        << QString::fromLatin1(look).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A horizontal line from (x1, y) to (x2, y).
void line(const char* name, const char* home, int x1, int x2, int y, const char* look) {
    row(name, "QFrame", home, QRect(x1, y, x2 - x1, 0), "", "",
        (QByteArray("line ") + look).constData());
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void controls_data();
    void controls();
    void controlsPerPage_data();
    void controlsPerPage();
    void controlsStayOnTheirPage();
    void captionsFit_data();
    void captionsFit();
    void tabs();
    void windowFrame();
    void holdersBelowAreUncoveredByEnlarging();
    void menus_data();
    void menus();
    void menuBar();
    void toolbar_data();
    void toolbar();
    void statusBar();
    void quorvexPlaceholder();
    void textColoursComeFromPalettes();
    void tabPagesHaveTheWindowFontFromTheStart();
    void picturesAreTheirFilesPixelForPixel_data();
    void picturesAreTheirFilesPixelForPixel();
    void extensionArrowsAreTheBaseStylesOwn();

    void aboutControls_data();
    void aboutControls();
    void aboutBox();
    void aboutOkAndEscapeClose_data();
    void aboutOkAndEscapeClose();
    void aboutSystemInfo();

    void screenshots();

private:
    void checkControl(QWidget* root);
    void checkTyping(QLineEdit* field, int limit);

    FormModel model_;
    std::unique_ptr<QMainWindow> window_;
    Ui::frmMain ui_;
    TabPages* pages_ = nullptr;
    std::unique_ptr<Binder> binder_;
    std::unique_ptr<FrmAbout> about_;
};

void TestLayout::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Tormelin Layout Test Title"));
    useProgramStyle(); // as the program's window does
    window_ = std::make_unique<QMainWindow>();
    setUpFrmMainForm(window_.get(), ui_);
    completeFrmMainLayout(window_.get(), ui_);
    // Every tab page made and completed, as each is when its tab first comes to the front, and
    // the captions coloured, as before the window's first frame.
    pages_ = new TabPages(ui_.SSTab1);
    pages_->whenBuilt([this](QWidget* page) { completeTabPage(*pages_, page); });
    pages_->buildAll();
    colourCaptions(window_.get(), ui_.SSTab1, *pages_);
    // The texts and states at start are the form's model's, shown when it is bound.
    binder_ = std::make_unique<Binder>(model_, *window_);
    // With a screen reader on, as the program is read: the labels that name lists to it are
    // made, and what no one is meant to see is kept from it.
    QAccessible::setActive(true);
    // As at the program's start: the status bar is hidden and never shown.
    ui_.sbStatusBar->hide();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Typing checks need the keyboard focus.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    about_ = std::make_unique<FrmAbout>();
}

void TestLayout::cleanupTestCase() {
    about_.reset();
    binder_.reset();
    window_.reset();
}

// ---- the main window's controls ------------------------------------------------------------

void TestLayout::controls_data() {
    addControlColumns();
    row("Label31", "QLabel", "centralwidget", {0, 336, 4095, 375},
        "Velcon USB Configuration Utility", "", "arial12 bold hidden");
    row("Label17", "QLabel", "centralwidget", {0, 336, 1575, 255}, "FAC && ID Data", "",
        "bold hidden");
    row("Label51", "QLabel", "centralwidget", {0, 336, 1575, 255}, "Strip parity bit count:", "",
        "hidden");
    row("Label39", "QLabel", "centralwidget", {1440, 480, 6252, 372},
        "Configuration Utility for Velcon® and Orvane® Diriva", "", "arial12 bold centre hl");
    row("ConfigChanged", "FlagCheckBox", "centralwidget", {360, 6840, 255, 255}, "", "",
        "disabled");
    row("Label32", "QLabel", "centralwidget", {720, 6840, 1212, 252}, "Config changed", "", "");
    row("Test232", "FlagCheckBox", "centralwidget", {2280, 6840, 1815, 255}, "Test RS-232 model",
        "Use for RS-232 testing; note you cannot configure the device while this is selected "
        "since only 1 usage of the COM Port  allowed",
        "");
    row("Command3", "QPushButton", "centralwidget", {5160, 6960, 2175, 255},
        "Read Velcon or Orvane", "Re-read the configuration data from the Velcon reader.", "");
    row("Text7", "QLineEdit", "centralwidget", {1680, 7200, 3135, 615}, "", "", "");
    row("Label41", "QLabel", "centralwidget", {480, 7320, 1092, 372},
        "Use this field to view card data", "", "right");
    row("Command2", "QPushButton", "centralwidget", {5160, 7320, 2175, 255},
        "Write to Velcon or Orvane", "Write the data to Velcon's permanent memory.", "");
    row("OKButton", "QPushButton", "centralwidget", {7560, 6840, 1215, 375}, "OK", "", "");
    row("CancelButton", "QPushButton", "centralwidget", {7560, 7320, 1215, 375}, "Cancel", "", "");
    row("iLeadChr0", "QLineEdit", "centralwidget", {240, 8400, 600, 285}, "", "", "below");
    row("iLeadChr1", "QLineEdit", "centralwidget", {960, 8400, 600, 285}, "", "", "below");
    row("iTrailChr0", "QLineEdit", "centralwidget", {1680, 8400, 600, 285}, "", "", "below");
    row("iTrailChr1", "QLineEdit", "centralwidget", {2400, 8400, 600, 285}, "", "", "below");
    row("iTrailChr2", "QLineEdit", "centralwidget", {3120, 8400, 600, 285}, "", "", "below");
    row("iTrailChrCnt", "QLineEdit", "centralwidget", {3840, 8400, 600, 285}, "", "", "below");
    row("iTPCfgFlg3", "QLineEdit", "centralwidget", {4560, 8400, 600, 285}, "Text8", "", "below");
    row("bSndSFON", "FlagCheckBox", "centralwidget", {5400, 8400, 1215, 255}, "bSndSFON",
        "Set this only for Kantech ioProx readers", "below");
    row("bSndSFID", "FlagCheckBox", "centralwidget", {6720, 8400, 1215, 255}, "bSndSFID",
        "Set this only for Kantech ioProx readers", "below");
    row("iLeadChr2", "QLineEdit", "centralwidget", {240, 8760, 600, 285}, "", "", "hidden");
    row("iLeadChrCnt", "QLineEdit", "centralwidget", {960, 8760, 600, 285}, "", "", "hidden");
    row("iCrdGnChr0", "QLineEdit", "centralwidget", {1680, 8760, 600, 285}, "Text8", "", "hidden");
    row("iCrdGnChr1", "QLineEdit", "centralwidget", {2400, 8760, 600, 285}, "Text8", "", "hidden");
    row("iBitStrmTO", "QLineEdit", "centralwidget", {3120, 8760, 600, 285}, "", "", "hidden");
    row("iELDelim", "QLineEdit", "centralwidget", {3840, 8760, 600, 285}, "",
        "This char sent at end of ID", "hidden");
    row("iFACIDDelim", "QLineEdit", "centralwidget", {4560, 8760, 600, 285}, "",
        "This is the char placed between FAC & ID", "hidden");
    row("Shape3", "QFrame", "tabConnect", {1320, 1320, 6372, 3132}, "", "", "box title");
    row("Label29", "QLabel", "tabConnect", {3120, 1560, 1695, 255}, "Device Connect", "",
        "centre bold");
    row("DeviceFound", "QGroupBox", "tabConnect", {5400, 1800, 1332, 972}, "Device Found", "", "");
    row("Option1", "QRadioButton", "DeviceFound", {240, 240, 975, 255}, "RS-232", "", "");
    row("Option2", "QRadioButton", "DeviceFound", {240, 600, 975, 255}, "USB", "", "");
    row("CheckCnct", "FlagCheckBox", "tabConnect", {1920, 2040, 3252, 255},
        "Auto-Connect Device (USB and RS-232)", "", "");
    row("CPort", "QLineEdit", "tabConnect", {6840, 2040, 495, 285}, "", "", "");
    line("Line2", "tabConnect", 2400, 6480, 3000, "title");
    row("CheckCnct232", "FlagCheckBox", "tabConnect", {1920, 3240, 2412, 252},
        "Connect Search RS-232 Only", "", "");
    row("Label58", "QLabel", "tabConnect", {4920, 3240, 1092, 252}, "Search from", "", "right");
    row("ComMin", "QLineEdit", "tabConnect", {6120, 3240, 372, 288}, "1",
        "Set the min COM port number to search", "");
    row("Label57", "QLabel", "tabConnect", {6480, 3240, 252, 252}, "to", "", "centre");
    row("ComMax", "QLineEdit", "tabConnect", {6840, 3240, 372, 288}, "4",
        "Set the max COM port number to search, or leave zero to search one port.", "");
    row("Command4", "QPushButton", "tabConnect", {3720, 4080, 1455, 255}, "Reset to defaults",
        "Resets all parameters in device to factory defaults!", "");
    row("Label10", "QLabel", "tabConnect", {2760, 4800, 492, 252}, "Status", "", "right");
    row("LastErr", "QLineEdit", "tabConnect", {3600, 4800, 2655, 285}, "", "", "");
    row("Label15", "QLabel", "tabKeystrokes", {3000, 720, 3132, 228}, "Facility (FAC) && ID Codes",
        "Use this group to concatenate the ID and FAC codes into one ASCII character set.",
        "centre hl bold");
    row("Shape5", "QFrame", "tabKeystrokes", {120, 960, 8412, 2052}, "", "", "box");
    row("Label50", "QLabel", "tabKeystrokes", {360, 1080, 1092, 252}, "PARITY BIT ",
        "See Card Formats Tab for more information", "darkred");
    row("Label13", "QLabel", "tabKeystrokes", {1680, 1080, 1572, 252},
        "Strip parity bit count:", "", "");
    row("Label37", "QLabel", "tabKeystrokes", {3240, 1080, 1092, 252}, "Leading Parity", "", "");
    row("iLeadParityBitCnt", "QLineEdit", "tabKeystrokes", {4320, 1080, 375, 288}, "",
        "Strip this number of Leading Parity bit(s)", "max2");
    row("Shape10", "QFrame", "tabKeystrokes", {5760, 1080, 2652, 1332}, "", "", "hatch");
    row("Shape12", "QFrame", "tabKeystrokes", {5760, 1080, 2652, 1332}, "", "", "box");
    row("bFixLenDsp", "FlagCheckBox", "tabKeystrokes", {6120, 1200, 2055, 255},
        "Force data to length", "Zeroes are added to FAC/ID data to force a specific length.",
        "rtl underline");
    line("Line4", "tabKeystrokes", 120, 5760, 1440, "");
    row("Label49", "QLabel", "tabKeystrokes", {360, 1560, 1212, 372}, "FACILITY CODE (FAC)",
        "See Card Formats Tab for more information", "darkred");
    row("bSndFac", "FlagCheckBox", "tabKeystrokes", {1680, 1560, 1575, 255}, "Send FAC code",
        "Will send FAC code", "");
    row("bSndSFFC", "FlagCheckBox", "tabKeystrokes", {3360, 1560, 972, 255}, "Fac Hex",
        "Set this only for Kantech ioProx cards.", "");
    row("Label6", "QLabel", "tabKeystrokes", {5880, 1560, 1932, 252}, "FAC fixed to this length",
        "Zeroes are added to the facility code to reach this length.", "centre");
    row("iFACDispLen", "QLineEdit", "tabKeystrokes", {7800, 1560, 495, 285}, "",
        "FAC padded with zeros to reach this length", "max2");
    row("Label7", "QLabel", "tabKeystrokes", {5880, 1920, 1812, 252}, "ID fixed to this length",
        "Zeroes are added to the ID code to reach this length.", "centre");
    row("iIDDispLen", "QLineEdit", "tabKeystrokes", {7800, 1920, 495, 285}, "",
        "ID padded with zeros to reach this length", "max2");
    line("Line3", "tabKeystrokes", 120, 5760, 2040, "");
    row("Label48", "QLabel", "tabKeystrokes", {360, 2160, 852, 252}, "ID CODE",
        "See Card Formats Tab for more information", "darkred");
    row("bStripFac", "FlagCheckBox", "tabKeystrokes", {1680, 2160, 1455, 255}, "Send ID Code",
        "Do not send FAC code", "hl");
    row("Label11", "QLabel", "tabKeystrokes", {3240, 2160, 1932, 252},
        "Bit count of ID portion only", "", "right hl");
    row("iIDBitCnt", "QLineEdit", "tabKeystrokes", {5280, 2160, 375, 285}, "",
        "Bit count of ID portion only", "max2");
    line("Line1", "tabKeystrokes", 120, 8520, 2520, "");
    row("Label47", "QLabel", "tabKeystrokes", {360, 2640, 972, 252}, "PARITY BIT",
        "See Card Formats Tab for more information", "darkred");
    row("Label52", "QLabel", "tabKeystrokes", {1560, 2640, 1572, 252},
        "Strip parity bit count:", "", "");
    row("Label12", "QLabel", "tabKeystrokes", {3000, 2640, 1092, 252}, "Trailing Parity", "",
        "right");
    row("iTrailParityBitCnt", "QLineEdit", "tabKeystrokes", {4320, 2640, 375, 285}, "",
        "Strip this  number of Trailing Parity bit(s)", "max2");
    row("Label53", "QLabel", "tabKeystrokes", {2520, 3120, 3852, 228},
        "Extra keystroke/Character Sends", "", "centre hl bold");
    row("Shape9", "QFrame", "tabKeystrokes", {120, 3360, 8412, 2292}, "", "", "box");
    row("Label14_0", "QLabel", "tabKeystrokes", {240, 3540, 3372, 612},
        "These pre-characters are sent ahead of card data: NOTE: Max of 3 total for pre and post "
        "keys.   Pre- characters have priority.",
        "For example you may choose 2 leading characters, and 1 trailing character; plus the "
        "append character.",
        "right");
    row("Combo3", "QComboBox", "tabKeystrokes", {3720, 3600, 1452, 288}, "",
        "These keystrokes will be sent in front of the card data. A max of 3 total leading and "
        "trailing characters are allowed.",
        "");
    row("Combo4", "QComboBox", "tabKeystrokes", {5280, 3600, 1452, 288}, "",
        "These keystrokes will be sent in front of the card data. A max of 3 total leading and "
        "trailing characters are allowed.",
        "disabled");
    row("Combo7", "QComboBox", "tabKeystrokes", {6840, 3600, 1452, 288}, "",
        "These keystrokes will be sent in front of the card data. A max of 3 total leading and "
        "trailing characters are allowed.",
        "");
    line("Line6", "tabKeystrokes", 600, 8280, 4200, "inactive");
    row("bUseDelFac2Id", "FlagCheckBox", "tabKeystrokes", {720, 4320, 2175, 255},
        "Enable FAC/ID character", "Specified char will be placed between FAC and ID code.", "");
    row("Label9", "QLabel", "tabKeystrokes", {4200, 4320, 2412, 252},
        "This char sent between FAC && ID", "", "");
    row("Combo1", "QComboBox", "tabKeystrokes", {6840, 4320, 1452, 288}, "",
        "These keystrokes will be sent in between the facility code and employee ID code.", "");
    line("Line7", "tabKeystrokes", 600, 8280, 4680, "inactive");
    row("Label14_1", "QLabel", "tabKeystrokes", {240, 4800, 3372, 372},
        "These post-characters are sent after the card data: ",
        "For example you may choose 2 leading characters, and 1 trailing character; plus the "
        "append character.",
        "right");
    row("Combo8", "QComboBox", "tabKeystrokes", {3720, 4800, 1452, 288}, "",
        "These keystrokes will be sent after the card data. A max of 3 leading and trailing chars "
        "are allowed.",
        "");
    row("Combo9", "QComboBox", "tabKeystrokes", {5280, 4800, 1452, 288}, "",
        "These keystrokes will be sent after the card data. A max of 3 leading and trailing chars "
        "are allowed.",
        "disabled");
    row("Combo10", "QComboBox", "tabKeystrokes", {6840, 4800, 1452, 288}, "",
        "These keystrokes will be sent after the card data. A max of 3 leading and trailing chars "
        "are allowed.",
        "disabled");
    row("bNoUseELChar", "FlagCheckBox", "tabKeystrokes", {1320, 5280, 2415, 255},
        "Disable appending keystroke", "Char specified at the end of data will not be set", "");
    row("Combo2", "QComboBox", "tabKeystrokes", {6840, 5280, 1452, 288}, "",
        "This keystroke is sent after the card data and all keystrokes.", "");
    row("Label8", "QLabel", "tabKeystrokes", {4320, 5310, 2412, 255},
        "This keystroke appended to data", "", "right");
    row("Shape7", "QFrame", "tabAdvanced", {120, 840, 2775, 1215}, "", "", "box title");
    row("Shape4", "QFrame", "tabAdvanced", {3000, 840, 5535, 1215}, "", "", "box title");
    row("Label43", "QLabel", "tabAdvanced", {360, 960, 2415, 255}, "LED - Beep Control", "",
        "centre bold");
    row("DevCnt", "QLineEdit", "tabAdvanced", {3840, 960, 375, 285}, "", "", "");
    row("Label44", "QLabel", "tabAdvanced", {4440, 960, 2775, 255}, "USB Reader(s) on this Machine",
        "For Velcon v 2.1 and above, the SDK users can address individual Velcon readers.", "bold");
    row("bAppCtrlsLED", "FlagCheckBox", "tabAdvanced", {240, 1200, 1695, 255}, "SDK Controls LED",
        "When selected, the changes in LED color are control by application.", "");
    row("bBeepID", "FlagCheckBox", "tabAdvanced", {2040, 1200, 735, 255}, "Beep",
        "Reader beeps when badge is read.  Avaliable for Velcon ver 3+ and Orvane ver 1+.", "");
    row("Label46", "QLabel", "tabAdvanced", {3360, 1320, 1812, 252}, "Enter  address 0-127", "",
        "centre");
    row("LuidEntry", "QLineEdit", "tabAdvanced", {5160, 1320, 1335, 285}, "",
        "Enter a unique USB device for the USB reader attached.", "");
    row("iRedLEDState", "FlagCheckBox", "tabAdvanced", {360, 1440, 735, 255}, "Red",
        "Disables the LED on the unit.  The device is still operational, but no visual indication "
        "is given.",
        "");
    row("iGrnLEDState", "FlagCheckBox", "tabAdvanced", {360, 1680, 855, 255}, "Green",
        "Disables the LED on the unit.  The device is still operational, but no visual indication "
        "is given.",
        "");
    row("Label45", "QLabel", "tabAdvanced", {3120, 1680, 2772, 252},
        "List of unique USB reader addresses", "", "right");
    row("LuidList", "QComboBox", "tabAdvanced", {6000, 1680, 855, 315}, "",
        "Shows list of unique Velcon addresses (version 2.1 or above)", "editable");
    row("ChangeReader", "QPushButton", "tabAdvanced", {6960, 1680, 1452, 252}, "Change Reader",
        "Switch the active reader.", "");
    row("Shape6", "QFrame", "tabAdvanced", {120, 2160, 5175, 2175}, "", "", "box title");
    row("Shape11", "QFrame", "tabAdvanced", {5400, 2160, 3135, 2175}, "", "", "box");
    row("Label2", "QLabel", "tabAdvanced", {1200, 2280, 3375, 255}, "Software Developer Kit  Mode",
        "", "centre bold");
    row("Label54", "QLabel", "tabAdvanced", {5880, 2280, 2175, 495},
        "Characters Sent When Card is Removed",
        "These ASCII characters will be sent when a valid card is removed from the reader.",
        "centre bold");
    row("bHaltKBSnd", "FlagCheckBox", "tabAdvanced", {360, 2520, 4815, 255},
        "Enables quiet mode for usage with the Software developer's Kit.",
        "Does not allow card data to be sent as  keystrokes. Select for sending the data to "
        "application using the SDK; see GetID command below. Some Velcon models do not allows the "
        "key stroke mode.",
        "");
    row("Label55", "QLabel", "tabAdvanced", {5640, 2760, 1455, 255}, "First character", "", "");
    row("Label38", "QLabel", "tabAdvanced", {480, 2880, 975, 255}, "Raw Data", "", "");
    row("Text2", "QLineEdit", "tabAdvanced", {1440, 2880, 3615, 285}, "", "Card data shown here",
        "");
    row("Combo5", "QComboBox", "tabAdvanced", {5640, 3000, 2655, 315}, "",
        "These ASCII characters will be sent when a valid card is removed from the reader.",
        "editable");
    row("Label33", "QLabel", "tabAdvanced", {480, 3240, 855, 255}, "Filter Mask", "", "");
    row("Text4", "QLineEdit", "tabAdvanced", {1440, 3240, 3615, 288}, "",
        "If blank we will guess at the format, otherwise use this mask to split bits into card "
        "data  (P=Parity; F= Facility code; I = ID codes).",
        "");
    row("Label56", "QLabel", "tabAdvanced", {5640, 3480, 1455, 255}, "Second character", "", "");
    row("Label34", "QLabel", "tabAdvanced", {480, 3600, 975, 255}, "Facility Code", "", "");
    row("Text5", "QLineEdit", "tabAdvanced", {1440, 3600, 1695, 288}, "", "Facility or site code ",
        "");
    row("Combo6", "QComboBox", "tabAdvanced", {5640, 3720, 2655, 315}, "",
        "These ASCII characters will be sent when a valid card is removed from the reader.",
        "editable");
    row("Command1", "QPushButton", "tabAdvanced", {3840, 3840, 1095, 255}, "GET ID",
        "Available when disabled not in the Keyboard Wedge Mode", "");
    row("Label35", "QLabel", "tabAdvanced", {480, 3960, 975, 255}, "ID Code", "", "");
    row("Text6", "QLineEdit", "tabAdvanced", {1440, 3960, 1692, 288}, "", "Employee ID code", "");
    row("Shape8", "QFrame", "tabAdvanced", {120, 4440, 8415, 975}, "", "", "box title");
    row("bRevWiegBits", "FlagCheckBox", "tabAdvanced", {360, 4560, 2295, 255},
        "Reverse Wiegand Bits", "Primairily for Mifare CSN use", "");
    row("bFrcBitCntEx", "FlagCheckBox", "tabAdvanced", {3480, 4560, 2772, 255},
        "Read only cards with this bit count",
        "No data sent if card has different bit count then specified here.", "");
    row("iTotalBitCnt", "QLineEdit", "tabAdvanced", {6240, 4560, 375, 288}, "",
        "Total bits received from the card. Must match this bit count (incl parity).", "max2");
    row("bUseNumKP", "FlagCheckBox", "tabAdvanced", {6720, 4560, 1572, 255}, "Euro KeyPad",
        "Select this for Euro AZERTY keyboards", "");
    row("bDspHex", "FlagCheckBox", "tabAdvanced", {360, 4800, 2415, 255},
        "Enable output as Hexidecimal", "Keystroked data is sent in Hex instead of decimal.", "");
    row("bRevBytes", "FlagCheckBox", "tabAdvanced", {3480, 4800, 1695, 255}, "Reverse Bytes",
        "Primarily for Mifare Lite use", "");
    // As high as its neighbours (192 twips would hide the tick).
    row("bPrxProEm", "FlagCheckBox", "tabAdvanced", {6720, 4800, 1572, 255}, "Emulate ProxPro",
        "Emulate HID's 5352 ProxPro Serial Port Reader (Velcon-232 only)", "");
    row("bWiegInvData", "FlagCheckBox", "tabAdvanced", {360, 5040, 3015, 255},
        "Invert Wiegand Data (VelconH only)",
        "Some models of Velcon readers require the wiegand data be inverted.", "");
    row("IgnoreHW", "FlagCheckBox", "tabAdvanced", {3480, 5040, 3015, 255},
        "Ignore H/W data inversion override",
        "Hardware overide jumper, use if problems with inverting data and disable Invert Wiegand "
        "Data",
        "");
    row("bUse64Bit", "FlagCheckBox", "tabAdvanced", {6720, 5040, 1695, 255}, "Enable 64 bit math",
        "When checked this enables the binary to decimal calculation do be done for up to 64 bits",
        "");
    row("Label5", "QLabel", "tabTiming", {2640, 1440, 3255, 255},
        "Get/Set Internal Timing (all in msec)", "", "centre bold");
    row("Shape2_1", "QFrame", "tabTiming", {2280, 1680, 4215, 2655}, "", "", "box title");
    row("Label16", "QLabel", "tabTiming", {2880, 1800, 1935, 255}, "Data is valid for", "",
        "right");
    row("iIDHoldTO", "QLineEdit", "tabTiming", {5280, 1800, 495, 285}, "",
        "The time the card ID remains valid  Minimum value is 900.", "");
    row("Label28", "QLabel", "tabTiming", {2640, 2160, 2175, 255}, "Inter-key 'Press' time", "",
        "right");
    row("iUSBKeyPrsTm", "QLineEdit", "tabTiming", {5280, 2160, 495, 285}, "",
        "Sets USB inter-key 'Press' delay time in msecs", "");
    row("Label30", "QLabel", "tabTiming", {2640, 2520, 2175, 255}, "Inter-key 'Release' time", "",
        "right");
    row("iUSBKeyRlsTm", "QLineEdit", "tabTiming", {5280, 2520, 495, 285}, "",
        "Sets USB inter-key 'Release' time delay in msecs", "");
    line("Line5", "tabTiming", 2280, 6480, 2880, "title");
    row("bSndOnRx", "FlagCheckBox", "tabTiming", {3120, 3120, 1815, 255}, "Send data upon read",
        "Immediately send data as it is read from device, otherwise use the lock-out time for "
        "repetitive keystrokes.",
        "");
    row("iIDLockOutTm", "QLineEdit", "tabTiming", {5280, 3720, 495, 285}, "",
        "Used to stop repetitive data sent to the buffer/application.", "");
    row("Label27", "QLabel", "tabTiming", {2640, 3750, 2415, 255},
        "Lock-out time for repetitive reads", "", "right");
    row("Shape1", "QFrame", "tabCardFormats", {1200, 960, 6615, 4215}, "", "", "box title");
    row("Label19", "QLabel", "tabCardFormats", {2400, 1080, 4575, 255},
        "About Bit Formats on Proximity cards", "", "centre bold");
    row("Label42", "QLabel", "tabCardFormats", {1800, 1440, 5655, 255},
        "Please see the Learning Center at www.velconreaders.com for more details.", "", "");
    row("Label22", "QLabel", "tabCardFormats", {2160, 1920, 1455, 255}, "PARITY BIT ", "",
        "darkred");
    row("Label18", "QLabel", "tabCardFormats", {4320, 1920, 2175, 495},
        "The leading 1 or 2  bits are parity bits.", "", "");
    row("Label23", "QLabel", "tabCardFormats", {2160, 2760, 1695, 255}, "FACILITY CODE (FAC)", "",
        "darkred");
    row("Label20", "QLabel", "tabCardFormats", {4320, 2760, 2295, 855},
        "The next 8 bits after the leading parity bit, are normally used as the facility code.", "",
        "");
    row("Label24", "QLabel", "tabCardFormats", {2160, 3720, 1215, 255}, "ID CODE", "", "darkred");
    row("Label21", "QLabel", "tabCardFormats", {4320, 3720, 2415, 615},
        "Immediately following the facility code is the user ID bits.", "", "");
    row("Label25", "QLabel", "tabCardFormats", {2160, 4440, 1335, 255}, "PARITY BIT", "",
        "darkred");
    row("Label26", "QLabel", "tabCardFormats", {4320, 4440, 2295, 495},
        "The trailing bit is usually a parity bit.", "", "");
    row("Image2", "QLabel", "tabAbout", {720, 960, 732, 696}, "", "", "picture");
    row("Label40", "QLabel", "tabAbout", {1680, 960, 6852, 696},
        "See www.velconreaders.com for support and additional enhancements and products. This "
        "application supports Velcon, Orvane Diriva, and Dastrel Wiegand converters. This includes "
        "models using USB and RS-232.",
        "", "black");
    row("Label4", "QLabel", "tabAbout", {3360, 2400, 1575, 255}, "Software Version", "", "");
    row("lblVersion", "QLabel", "tabAbout", {5160, 2400, 855, 225}, "Version", "", "");
    row("Label1", "QLabel", "tabAbout", {3360, 2880, 1455, 255}, "Firmware Version", "", "");
    row("Text1", "QLineEdit", "tabAbout", {5160, 2880, 855, 285}, "",
        "Version of the attached device's firware ", "disabled readonly");
    row("Label3", "QLabel", "tabAbout", {3360, 3360, 1455, 255}, "Library Version", "", "");
    row("Text3", "QLineEdit", "tabAbout", {5160, 3360, 855, 285}, "", "Version of the API.",
        "disabled readonly");
    row("Image1", "QLabel", "tabAbout", {3120, 3960, 3240, 930}, "", "", "picture");
    row("Label36", "QLabel", "tabAbout", {3720, 4920, 2055, 255}, "www.velconreaders.com", "",
        "centre");
}

void TestLayout::controls() {
    checkControl(window_.get());
}

// Checks the current row of a control table against the control of that name under root.
void TestLayout::checkControl(QWidget* root) {
    QFETCH(QString, kind);
    QFETCH(QString, home);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    QFETCH(QStringList, look);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto has = [&look](const char* token) { return look.contains(QLatin1String(token)); };

    const QList<QWidget*> found = root->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* w = found.first();
    QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), home);
    QCOMPARE(w->geometry(), toPixels(home, twips, look));
    QCOMPARE(w->toolTip(), tip);
    QCOMPARE(w->isEnabled(), !has("disabled"));
    QCOMPARE(w->isHidden(), has("hidden"));

    w->ensurePolished();
    const QPalette& pal = w->palette();
    if (auto* label = qobject_cast<QLabel*>(w); label && !has("picture")) {
        // A caption's "&&" shows as one "&": a label without a buddy shows its text as it is, a
        // label with one (it names its control to a screen reader) reads "&" as an access key.
        if (label->buddy())
            QCOMPARE(label->text(), text);
        else
            QCOMPARE(label->text(), QString(text).replace(QLatin1String("&&"), QLatin1String("&")));
        QVERIFY(label->wordWrap());
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (has("centre"))
            horizontal = Qt::AlignHCenter;
        else if (has("right"))
            horizontal = Qt::AlignRight;
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isChecked());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        QCOMPARE(group->title(), text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->isReadOnly(), has("readonly"));
        if (edit->window() == window_.get() && edit->isEnabled() && !edit->isReadOnly() &&
            edit->focusPolicy() != Qt::NoFocus)
            checkTyping(edit, has("max2") ? 2 : 0);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QCOMPARE(combo->isEditable(), has("editable"));
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->maxVisibleItems(), 20);
        if (combo->isEditable())
            QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    } else {
        QVERIFY(text.isEmpty());
    }
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QVERIFY2(qobject_cast<FlagCheckBox*>(check), "every check box is a FlagCheckBox");
        QCOMPARE(check->checkState(), Qt::Unchecked);
        QCOMPARE(check->layoutDirection(), has("rtl") ? Qt::RightToLeft : Qt::LeftToRight);
    }

    QCOMPARE(w->font().bold(), has("bold"));
    QCOMPARE(w->font().underline(), has("underline"));
    if (has("arial12")) {
        QCOMPARE(w->font().family(), QStringLiteral("Arial"));
        QCOMPARE(w->font().pointSize(), 12);
    }
    if (has("darkred"))
        QCOMPARE(pal.color(w->foregroundRole()), QColor(192, 0, 0));
    if (has("hl")) {
        // The highlight colour's hue; its lightness as readable text needs it (tst_contrast).
        const QColor text = pal.color(w->foregroundRole());
        const QColor highlight = pal.color(QPalette::Highlight);
        QVERIFY2(qAbs(text.hslHue() - highlight.hslHue()) <= 2,
                 qPrintable(text.name() + QLatin1String(" for ") + highlight.name()));
        QVERIFY(text.lightness() <= highlight.lightness());
    }
    if (has("black"))
        QCOMPARE(pal.color(w->foregroundRole()), QColor(Qt::black));

    auto* frame = qobject_cast<QFrame*>(w);
    if (has("picture")) {
        QVERIFY(frame && qobject_cast<QLabel*>(w));
        const auto* label = static_cast<QLabel*>(w);
        QVERIFY(!label->pixmap().isNull());
        QVERIFY(label->hasScaledContents());
        QCOMPARE(frame->frameShape(), QFrame::Box);
    }

    // Shapes and lines: what is drawn, taken from the control's own picture.
    if (has("box") || has("line") || has("hatch")) {
        QVERIFY(frame);
        QCOMPARE(frame->frameShape(), has("line")  ? QFrame::HLine
                                      : has("box") ? QFrame::Box
                                                   : QFrame::NoFrame);
        const QImage image = w->grab().toImage();
        QColor border = pal.color(QPalette::WindowText);
        if (has("title"))
            border = pal.color(QPalette::Highlight);
        else if (has("inactive"))
            border = pal.color(QPalette::Mid);
        else if (has("grey"))
            border = QColor(128, 128, 128);
        else if (has("white"))
            border = QColor(Qt::white);
        if (has("line")) {
            for (int y = 0; y < image.height(); ++y)
                QCOMPARE(QColor(image.pixel(image.width() / 2, y)).name(), border.name());
        } else if (has("box")) {
            QCOMPARE(QColor(image.pixel(0, image.height() / 2)).name(), border.name());
            QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() / 2)).name(),
                     border.name());
            QCOMPARE(QColor(image.pixel(image.width() / 2, 0)).name(), border.name());
        } else {
            int grey = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    grey += image.pixel(x, y) == qRgb(192, 192, 192);
            const int all = image.width() * image.height();
            QVERIFY2(grey > all / 10 && grey < all * 9 / 10, "a hatch, neither empty nor solid");
        }
    }
}

// What a person can type into a field of the window: at most `limit` characters (0: no
// limit). A longer text set by the program stays whole; a person may shorten it but not
// lengthen it. The field's text and the tab in front are restored afterwards.
void TestLayout::checkTyping(QLineEdit* field, int limit) {
    QTabWidget* tabs = ui_.SSTab1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(field))
            tabs->setCurrentIndex(i);
    const QString before = field->text();
    field->clear();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("12345"));
    QCOMPARE(field->text(), QStringLiteral("12345").left(limit > 0 ? limit : 5));

    if (limit > 0) {
        window_->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        field->setText(QStringLiteral("-1234"));
        QCOMPARE(field->text(), QStringLiteral("-1234"));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("5"));
        QCOMPARE(field->text(), QStringLiteral("-1234"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("-123"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("9"));
        QCOMPARE(field->text(), QStringLiteral("-1"));
    }
    window_->setFocus();
    field->setText(before);
    tabs->setCurrentIndex(0);
}

// The number of controls on each tab, as the layout tables count them.
void TestLayout::controlsPerPage_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("tabConnect") << 14;
    QTest::newRow("tabKeystrokes") << 45;
    QTest::newRow("tabAdvanced") << 43;
    QTest::newRow("tabTiming") << 12;
    QTest::newRow("tabCardFormats") << 11;
    QTest::newRow("tabAbout") << 10;
    QTest::newRow("DeviceFound") << 2;
}

void TestLayout::controlsPerPage() {
    QFETCH(int, count);
    auto* page = window_->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(page);
    // Hidden labels that only name a list to a screen reader are not controls of the layout.
    QList<QWidget*> children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    children.removeIf([](const QWidget* child) { return isKeptFromAssistiveTechnology(child); });
    QCOMPARE(children.size(), count);
    for (const QWidget* child : children)
        QVERIFY(!child->objectName().isEmpty());
}

// Nothing sticks out of its tab page, its frame, or (holders aside) the window's client area.
void TestLayout::controlsStayOnTheirPage() {
    QList<QWidget*> parents = {ui_.DeviceFound, ui_.centralwidget};
    for (int i = 0; i < ui_.SSTab1->count(); ++i)
        parents << ui_.SSTab1->widget(i);
    const QList<QWidget*> belowHolders = {ui_.iLeadChr0,  ui_.iLeadChr1,  ui_.iTrailChr0,
                                          ui_.iTrailChr1, ui_.iTrailChr2, ui_.iTrailChrCnt,
                                          ui_.iTPCfgFlg3, ui_.bSndSFON,   ui_.bSndSFID};
    for (QWidget* parent : parents) {
        QVERIFY(!parent->size().isEmpty());
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isHidden() || belowHolders.contains(child))
                continue;
            QVERIFY2(
                parent->rect().contains(child->geometry()),
                qPrintable(child->objectName() + QLatin1String(" leaves ") + parent->objectName()));
        }
    }
}

// Every caption fits its control in the window's font (Arial or a font with its metrics).
void TestLayout::captionsFit_data() {
    QTest::addColumn<QWidget*>("control");
    QList<QWidget*> all = ui_.centralwidget->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->isHidden() || w->objectName().isEmpty() || w->inherits("QLineEdit") ||
            w->inherits("QComboBox") || w->inherits("QTabBar"))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty())
            continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QGroupBox*>(w))
            QTest::newRow(qPrintable(w->objectName())) << w;
    }
}

void TestLayout::captionsFit() {
    QFETCH(QWidget*, control);
    if (!arialMetrics(control->font()))
        QSKIP("No font with Arial's metrics installed (fonts-liberation)");
    const QFontMetrics metrics(control->font());
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QVERIFY2(
            label->heightForWidth(label->width()) <= label->height(),
            qPrintable(QStringLiteral("needs %1 px").arg(label->heightForWidth(label->width()))));
    } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        QVERIFY2(control->sizeHint().width() <= control->width(),
                 qPrintable(QStringLiteral("needs %1 px").arg(control->sizeHint().width())));
        // The box itself shows whole, tick included.
        const int indicator = control->style()->pixelMetric(
            qobject_cast<QCheckBox*>(control) ? QStyle::PM_IndicatorHeight
                                              : QStyle::PM_ExclusiveIndicatorHeight,
            nullptr, control);
        QVERIFY2(indicator <= control->height(),
                 qPrintable(QStringLiteral("needs %1 px high").arg(indicator)));
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        const int needed = metrics.horizontalAdvance(shownText(button->text())) + 8;
        QVERIFY2(needed <= button->width(), qPrintable(QStringLiteral("needs %1 px").arg(needed)));
        QVERIFY(metrics.height() <= button->height());
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        const int needed = metrics.horizontalAdvance(group->title()) + 16;
        QVERIFY2(needed <= group->width(), qPrintable(QStringLiteral("needs %1 px").arg(needed)));
    }
}

void TestLayout::tabs() {
    const QStringList captions = {
        QStringLiteral("Connect"), QStringLiteral("Set Keystroke Data"), QStringLiteral("Advanced"),
        QStringLiteral("Timing"),  QStringLiteral("Card Formats"),       QStringLiteral("About")};
    const QStringList pages = {QStringLiteral("tabConnect"),     QStringLiteral("tabKeystrokes"),
                               QStringLiteral("tabAdvanced"),    QStringLiteral("tabTiming"),
                               QStringLiteral("tabCardFormats"), QStringLiteral("tabAbout")};
    QTabWidget* tabs = ui_.SSTab1;
    QCOMPARE(tabs->parentWidget(), ui_.centralwidget);
    QCOMPARE(tabs->geometry(), QRect(px(240), px(960 - kToolbarTwips), px(8892), px(5772)));
    QCOMPARE(tabs->count(), captions.size());
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabText(i), captions.at(i));
        QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->currentWidget(), ui_.tabConnect);
    QCOMPARE(tabs->tabBar()->font().family(), QStringLiteral("Arial"));
    // The tab bar is no deeper than the strip the pages' positions leave for it.
    QVERIFY(tabs->tabBar()->height() <= px(kTabStripTwips));
}

// The pictures built into the program show exactly what their PNG files hold.
void TestLayout::picturesAreTheirFilesPixelForPixel_data() {
    QTest::addColumn<Picture>("which");
    QTest::addColumn<QString>("file");
    QTest::newRow("app") << Picture::App << "app.png";
    QTest::newRow("logo") << Picture::Logo << "logo.png";
    QTest::newRow("banner") << Picture::Banner << "banner.png";
    QTest::newRow("open") << Picture::Open << "open.png";
    QTest::newRow("save") << Picture::Save << "save.png";
}

void TestLayout::picturesAreTheirFilesPixelForPixel() {
    QFETCH(Picture, which);
    QFETCH(QString, file);
    const QImage source(QStringLiteral(TORMELIN_SOURCE_DIR "/ui/resources/") + file);
    QVERIFY(!source.isNull());
    const QImage built = picture(which).toImage();
    QCOMPARE(built, QPixmap::fromImage(source).toImage());
    QCOMPARE(pictureIcon(which).pixmap(source.size()).toImage(), built);
}

// The extension arrows, read only when first drawn, are the platform style's own pictures.
void TestLayout::extensionArrowsAreTheBaseStylesOwn() {
    auto* style = dynamic_cast<ProgramStyle*>(QApplication::style());
    QVERIFY(style);
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = style->standardIcon(which);
        const QIcon own = style->baseStyle()->standardIcon(which);
        QCOMPARE(style->standardIcon(which, &rightToLeft).pixmap(16).toImage(),
                 style->baseStyle()->standardIcon(which, &rightToLeft).pixmap(16).toImage());
        QVERIFY(!own.isNull());
        for (int size : {8, 16, 32}) {
            QCOMPARE(deferred.actualSize(QSize(size, size)), own.actualSize(QSize(size, size)));
            QCOMPARE(deferred.pixmap(size).toImage(), own.pixmap(size).toImage());
            QCOMPARE(deferred.pixmap(size, QIcon::Disabled).toImage(),
                     own.pixmap(size, QIcon::Disabled).toImage());
        }
    }
}

void TestLayout::windowFrame() {
    QCOMPARE(window_->windowTitle(),
             QStringLiteral(
                 "Velcon and Orvane Diriva Configuration Utility for USB and RS-232 Readers"));
    QVERIFY(!window_->windowIcon().isNull());
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QCOMPARE(window_->centralWidget(), ui_.centralwidget);
    QCOMPARE(window_->width(), px(9372));
    // The client area shows the strip below the tabs down to the card view field, and not
    // the holder fields placed below it (the status bar is hidden while the program runs).
    const int client = window_->height() - window_->menuBar()->height() - ui_.tbToolBar->height();
    QVERIFY2(client >= ui_.Text7->geometry().bottom() + 1, qPrintable(QString::number(client)));
    QVERIFY2(client <= ui_.iLeadChr0->y(), qPrintable(QString::number(client)));
}

void TestLayout::holdersBelowAreUncoveredByEnlarging() {
    const QList<QWidget*> below = {ui_.iLeadChr0,  ui_.iLeadChr1,  ui_.iTrailChr0,
                                   ui_.iTrailChr1, ui_.iTrailChr2, ui_.iTrailChrCnt,
                                   ui_.iTPCfgFlg3, ui_.bSndSFON,   ui_.bSndSFID};
    const QList<QWidget*> invisible = {ui_.iLeadChr2,  ui_.iLeadChrCnt, ui_.iCrdGnChr0,
                                       ui_.iCrdGnChr1, ui_.iBitStrmTO,  ui_.iELDelim,
                                       ui_.iFACIDDelim};
    QWidget* client = ui_.centralwidget;
    for (QWidget* holder : below)
        QVERIFY2(!client->rect().intersects(holder->geometry()), qPrintable(holder->objectName()));
    // Nobody is meant to edit a holder, not even one uncovered below the window.
    for (QWidget* holder : below + invisible)
        QVERIFY2(holder->focusPolicy() == Qt::NoFocus, qPrintable(holder->objectName()));

    const QSize normal = window_->size();
    const int normalClient = client->height();
    window_->resize(normal.width(), normal.height() + 120);
    QTRY_COMPARE(client->height(), normalClient + 120);
    for (QWidget* holder : below) {
        QVERIFY2(client->rect().contains(holder->geometry()), qPrintable(holder->objectName()));
        QVERIFY(holder->isVisible());
    }
    for (QWidget* holder : invisible)
        QVERIFY2(!holder->isVisible(), qPrintable(holder->objectName()));
    window_->resize(normal);
    QTRY_COMPARE(window_->size(), normal);
}

// ---- menus, toolbar, status bar -----------------------------------------------------------

void TestLayout::menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption"); // "-" for a separator
    QTest::addColumn<bool>("visible");
    QTest::newRow("mnuFileOpen") << "mnuFile" << 0 << "&Open..." << true;
    QTest::newRow("mnuFileBar0") << "mnuFile" << 1 << "-" << true;
    QTest::newRow("mnuFileSave") << "mnuFile" << 2 << "&Save" << true;
    QTest::newRow("mnuFileSaveAs") << "mnuFile" << 3 << "Save &As..." << true;
    QTest::newRow("mnuFileBar5") << "mnuFile" << 4 << "-" << false;
    QTest::newRow("mnuFileExit") << "mnuFile" << 5 << "E&xit" << true;
    QTest::newRow("mnuHelpContents") << "mnuHelp" << 0 << "&Contents" << true;
    QTest::newRow("mnuHelpBar0") << "mnuHelp" << 1 << "-" << true;
    QTest::newRow("mnuHelpAbout") << "mnuHelp" << 2 << "&About " << true;
}

void TestLayout::menus() {
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    auto* owner = window_->findChild<QMenu*>(menu);
    QVERIFY(owner);
    QCOMPARE(owner->actions().size(), menu == QLatin1String("mnuFile") ? 6 : 3);
    QAction* action = owner->actions().value(position);
    QVERIFY(action);
    QCOMPARE(action->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(window_->findChildren<QAction*>(action->objectName()).size(), 1);
    QCOMPARE(action->isSeparator(), caption == QLatin1String("-"));
    if (!action->isSeparator())
        QCOMPARE(action->text(), caption);
    QCOMPARE(action->isVisible(), visible);
}

void TestLayout::menuBar() {
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0)->menu(), ui_.mnuFile);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("&File"));
    QCOMPARE(menus.at(1)->menu(), ui_.mnuHelp);
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Help"));
}

void TestLayout::toolbar_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("tip");
    QTest::newRow("tbToolBarOpen") << 0 << "Open"
                                   << "Open";
    QTest::newRow("tbToolBarSave") << 1 << "Save"
                                   << "Save";
}

void TestLayout::toolbar() {
    QFETCH(int, position);
    QFETCH(QString, key);
    QFETCH(QString, tip);
    QToolBar* bar = ui_.tbToolBar;
    QCOMPARE(window_->toolBarArea(bar), Qt::TopToolBarArea);
    QVERIFY2(bar->height() <= 26, qPrintable(QString::number(bar->height())));
    QCOMPARE(bar->actions().size(), 2);
    QAction* action = bar->actions().at(position);
    QCOMPARE(action->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(action->property(kToolbarKeyProperty).toString(), key);
    QCOMPARE(action->toolTip(), tip);

    auto* images = window_->findChild<ImageList*>(QStringLiteral("imlToolbarIcons"));
    QVERIFY(images);
    QCOMPARE(images->keys(), QStringList({QStringLiteral("Open"), QStringLiteral("Save")}));
    QVERIFY(!images->icon(key).isNull());
    QCOMPARE(action->icon().pixmap(16).toImage(), images->icon(key).pixmap(16).toImage());
    // Open and Save show different pictures.
    QVERIFY(images->icon(QStringLiteral("Open")).pixmap(16).toImage() !=
            images->icon(QStringLiteral("Save")).pixmap(16).toImage());
}

void TestLayout::statusBar() {
    QStatusBar* bar = window_->statusBar();
    QCOMPARE(bar, ui_.sbStatusBar);
    QCOMPARE(bar->objectName(), QStringLiteral("sbStatusBar"));
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QStringList names;
    for (const QLabel* panel : panels)
        names << panel->objectName();
    QCOMPARE(names,
             QStringList({QStringLiteral("sbStatusBarStatus"), QStringLiteral("sbStatusBarDate"),
                          QStringLiteral("sbStatusBarTime")}));
    QCOMPARE(panels.at(0)->text(), QStringLiteral("Status"));
    const QDate today = QDate::currentDate();
    const QStringList dates = {QLocale().toString(today, QLocale::ShortFormat),
                               QLocale().toString(today.addDays(-1), QLocale::ShortFormat)};
    QVERIFY2(dates.contains(panels.at(1)->text()), qPrintable(panels.at(1)->text()));
    QVERIFY(QLocale().toTime(panels.at(2)->text(), QLocale::ShortFormat).isValid());
    // Panels in order, left to right.
    QVERIFY(panels.at(0)->x() < panels.at(1)->x());
    QVERIFY(panels.at(1)->x() < panels.at(2)->x());
}

void TestLayout::quorvexPlaceholder() {
    {
        QMainWindow w;
        Ui::frmMain ui;
        setUpFrmMainForm(&w, ui);
        completeFrmMainLayout(&w, ui);
        const QList<QWidget*> found = w.findChildren<QWidget*>(QStringLiteral("Quorvex1"));
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first()->isHidden());
    }
    {
        QMainWindow w;
        Ui::frmMain ui;
        setUpFrmMainForm(&w, ui);
        QObject component(&w);
        component.setObjectName(QStringLiteral("Quorvex1"));
        completeFrmMainLayout(&w, ui);
        const QList<QObject*> found = w.findChildren<QObject*>(QStringLiteral("Quorvex1"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first(), &component);
        component.setParent(nullptr);
    }
}

// Style sheets cost a parse for each widget that has one: the colours go into palettes, and
// stay the same for disabled widgets as they were with the sheets.
void TestLayout::textColoursComeFromPalettes() {
    const QList<QWidget*> widgets = window_->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(pages_->cardFormats.Label22->palette().color(group, QPalette::WindowText),
                 QColor(192, 0, 0));
        QCOMPARE(ui_.Shape3->palette().color(group, QPalette::WindowText),
                 window_->palette().color(QPalette::Active, QPalette::Highlight));
    }
}

// A page that took the window's font only when it was put into the tabs laid its text out twice.
void TestLayout::tabPagesHaveTheWindowFontFromTheStart() {
    QCOMPARE(ui_.SSTab1->count(), 6);
    for (int page = 0; page < ui_.SSTab1->count(); ++page) {
        QWidget* tab = ui_.SSTab1->widget(page);
        QVERIFY2(tab->testAttribute(Qt::WA_SetFont), qPrintable(tab->objectName()));
        QCOMPARE(tab->font(), window_->font());
    }
}

// ---- the About box ------------------------------------------------------------------------

void TestLayout::aboutControls_data() {
    addControlColumns();
    row("Image2", "QLabel", "frmAbout", {120, 120, 735, 690}, "", "", "picture");
    row("lblTitle", "QLabel", "frmAbout", {1050, 240, 4092, 480}, "Tormelin Layout Test Title", "",
        "");
    row("lblVersion", "QLabel", "frmAbout", {1050, 780, 4695, 225}, "Version 4.4.1", "", "");
    row("Label1", "QLabel", "frmAbout", {1080, 1080, 4575, 930},
        "Velcon and Orvane Diriva USB and RS-232 Device Configuration Tool.  See "
        "www.velconreaders.com for support and additional enhancements and products.",
        "", "black");
    line("Line1_1", "frmAbout", 225, 5657, 2430, "grey");
    line("Line1_0", "frmAbout", 240, 5657, 2445, "white width2");
    row("Image1", "QLabel", "frmAbout", {360, 2640, 3480, 810}, "", "", "picture");
    row("cmdOK", "QPushButton", "frmAbout", {4245, 2625, 1467, 345}, "OK", "", "");
    row("cmdSysInfo", "QPushButton", "frmAbout", {4260, 3075, 1452, 345}, "&System Info...", "",
        "");
}

void TestLayout::aboutControls() {
    checkControl(about_.get());
}

void TestLayout::aboutBox() {
    FrmAbout& about = *about_;
    QCOMPARE(about.objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(about.windowTitle(), QStringLiteral("Velcon and Orvane Diriva Config Utility"));
    QVERIFY(!about.windowIcon().isNull());
    QCOMPARE(about.minimumSize(), QSize(px(5868), px(3624)));
    QCOMPARE(about.maximumSize(), QSize(px(5868), px(3624)));
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(about.ui.cmdOK->isDefault());
    QVERIFY(!about.ui.cmdSysInfo->isDefault());
    // The logo and the banner are the same pictures as on the About tab.
    QCOMPARE(about.ui.Image2->pixmap().toImage(), pages_->about.Image2->pixmap().toImage());
    QCOMPARE(about.ui.Image1->pixmap().toImage(), pages_->about.Image1->pixmap().toImage());
}

void TestLayout::aboutOkAndEscapeClose_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Escape") << true;
}

void TestLayout::aboutOkAndEscapeClose() {
    QFETCH(bool, escape);
    FrmAbout about(window_.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    if (escape)
        QTest::keyClick(&about, Qt::Key_Escape);
    else
        QTest::mouseClick(about.ui.cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!about.isVisible());
    QCOMPARE(about.result(), escape ? int(QDialog::Rejected) : int(QDialog::Accepted));
}

void TestLayout::aboutSystemInfo() {
    FrmAbout about;
    QStringList messages;
    about.setMessageSink([&messages](const QString& text) { messages << text; });
    QTest::mouseClick(about.ui.cmdSysInfo, Qt::LeftButton);
    QCOMPARE(messages,
             QStringList({QStringLiteral("System Information Is Unavailable At This Time")}));
    about.StartSysInfo();
    QCOMPARE(messages.size(), 2);
    // Without a sink nothing is shown and nothing breaks.
    FrmAbout silent;
    silent.StartSysInfo();
}

// ---- screenshots --------------------------------------------------------------------------

void TestLayout::screenshots() {
    const QString dir = qEnvironmentVariable("TORMELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("TORMELIN_SCREENSHOT_DIR not set");
    QVERIFY(QDir().mkpath(dir));
    for (int i = 0; i < ui_.SSTab1->count(); ++i) {
        ui_.SSTab1->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString file = QStringLiteral("%1/frmMain-%2-%3.png")
                                 .arg(dir)
                                 .arg(i)
                                 .arg(ui_.SSTab1->widget(i)->objectName());
        QVERIFY(window_->grab().save(file));
    }
    ui_.SSTab1->setCurrentIndex(0);
    FrmAbout about(window_.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(about.grab().save(dir + QStringLiteral("/frmAbout.png")));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
