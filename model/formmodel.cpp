#include "model/formmodel.h"

#include <optional>

template <typename T> T* FormModel::add(const char16_t* name) {
    auto control = std::make_unique<T>(readerparameters::literalText(name));
    T* added = control.get();
    controls_.push_back(std::move(control));
    return added;
}

// The form's start values, stated here alone: the window shows them when it binds.
FormModel::FormModel() {
    rs232Option = add<OptionControl>(u"Option1");
    usbOption = add<OptionControl>(u"Option2");
    bAppCtrlsLED = add<CheckControl>(u"bAppCtrlsLED");
    bBeepID = add<CheckControl>(u"bBeepID");
    bDspHex = add<CheckControl>(u"bDspHex");
    bFixLenDsp = add<CheckControl>(u"bFixLenDsp");
    bFrcBitCntEx = add<CheckControl>(u"bFrcBitCntEx");
    bHaltKBSnd = add<CheckControl>(u"bHaltKBSnd");
    bNoUseELChar = add<CheckControl>(u"bNoUseELChar");
    bPrxProEm = add<CheckControl>(u"bPrxProEm");
    bRevBytes = add<CheckControl>(u"bRevBytes");
    bRevWiegBits = add<CheckControl>(u"bRevWiegBits");
    bSndFac = add<CheckControl>(u"bSndFac");
    bSndOnRx = add<CheckControl>(u"bSndOnRx");
    bSndSFFC = add<CheckControl>(u"bSndSFFC");
    bSndSFID = add<CheckControl>(u"bSndSFID");
    bSndSFON = add<CheckControl>(u"bSndSFON");
    bStripFac = add<CheckControl>(u"bStripFac");
    bUse64Bit = add<CheckControl>(u"bUse64Bit");
    bUseDelFac2Id = add<CheckControl>(u"bUseDelFac2Id");
    bUseNumKP = add<CheckControl>(u"bUseNumKP");
    bWiegInvData = add<CheckControl>(u"bWiegInvData");
    CheckCnct = add<CheckControl>(u"CheckCnct");
    CheckCnct232 = add<CheckControl>(u"CheckCnct232");
    ConfigChanged = add<CheckControl>(u"ConfigChanged");
    ConfigChanged->initEnabled(false);
    IgnoreHW = add<CheckControl>(u"IgnoreHW");
    iGrnLEDState = add<CheckControl>(u"iGrnLEDState");
    iRedLEDState = add<CheckControl>(u"iRedLEDState");
    Test232 = add<CheckControl>(u"Test232");
    ComMax = add<TextControl>(u"ComMax");
    ComMax->initText(QStringLiteral("4"));
    ComMin = add<TextControl>(u"ComMin");
    ComMin->initText(QStringLiteral("1"));
    CPort = add<TextControl>(u"CPort");
    DevCnt = add<TextControl>(u"DevCnt");
    iBitStrmTO = add<TextControl>(u"iBitStrmTO");
    iBitStrmTO->initVisible(false);
    iCrdGnChr0 = add<TextControl>(u"iCrdGnChr0");
    iCrdGnChr0->initText(QStringLiteral("Text8"));
    iCrdGnChr0->initVisible(false);
    iCrdGnChr1 = add<TextControl>(u"iCrdGnChr1");
    iCrdGnChr1->initText(QStringLiteral("Text8"));
    iCrdGnChr1->initVisible(false);
    iELDelim = add<TextControl>(u"iELDelim");
    iELDelim->initVisible(false);
    iFACDispLen = add<TextControl>(u"iFACDispLen");
    iFACIDDelim = add<TextControl>(u"iFACIDDelim");
    iFACIDDelim->initVisible(false);
    iIDBitCnt = add<TextControl>(u"iIDBitCnt");
    iIDDispLen = add<TextControl>(u"iIDDispLen");
    iIDHoldTO = add<TextControl>(u"iIDHoldTO");
    iIDLockOutTm = add<TextControl>(u"iIDLockOutTm");
    iLeadChr0 = add<TextControl>(u"iLeadChr0");
    iLeadChr1 = add<TextControl>(u"iLeadChr1");
    iLeadChr2 = add<TextControl>(u"iLeadChr2");
    iLeadChr2->initVisible(false);
    iLeadChrCnt = add<TextControl>(u"iLeadChrCnt");
    iLeadChrCnt->initVisible(false);
    iLeadParityBitCnt = add<TextControl>(u"iLeadParityBitCnt");
    iTotalBitCnt = add<TextControl>(u"iTotalBitCnt");
    iTPCfgFlg3 = add<TextControl>(u"iTPCfgFlg3");
    iTPCfgFlg3->initText(QStringLiteral("Text8"));
    iTrailChr0 = add<TextControl>(u"iTrailChr0");
    iTrailChr1 = add<TextControl>(u"iTrailChr1");
    iTrailChr2 = add<TextControl>(u"iTrailChr2");
    iTrailChrCnt = add<TextControl>(u"iTrailChrCnt");
    iTrailParityBitCnt = add<TextControl>(u"iTrailParityBitCnt");
    iUSBKeyPrsTm = add<TextControl>(u"iUSBKeyPrsTm");
    iUSBKeyRlsTm = add<TextControl>(u"iUSBKeyRlsTm");
    LastErr = add<TextControl>(u"LastErr");
    lblVersion = add<TextControl>(u"lblVersion");
    lblVersion->initText(QStringLiteral("Version"));
    LuidEntry = add<TextControl>(u"LuidEntry");
    Text1 = add<TextControl>(u"Text1");
    Text1->initEnabled(false);
    Text2 = add<TextControl>(u"Text2");
    Text3 = add<TextControl>(u"Text3");
    Text3->initEnabled(false);
    Text4 = add<TextControl>(u"Text4");
    Text5 = add<TextControl>(u"Text5");
    Text6 = add<TextControl>(u"Text6");
    Text7 = add<TextControl>(u"Text7");
    Combo1 = add<ListControl>(u"Combo1");
    Combo10 = add<ListControl>(u"Combo10");
    Combo10->initEnabled(false);
    Combo2 = add<ListControl>(u"Combo2");
    Combo3 = add<ListControl>(u"Combo3");
    Combo4 = add<ListControl>(u"Combo4");
    Combo4->initEnabled(false);
    Combo5 = add<ListControl>(u"Combo5");
    Combo5->initEditable(true);
    Combo6 = add<ListControl>(u"Combo6");
    Combo6->initEditable(true);
    Combo7 = add<ListControl>(u"Combo7");
    Combo8 = add<ListControl>(u"Combo8");
    Combo9 = add<ListControl>(u"Combo9");
    Combo9->initEnabled(false);
    LuidList = add<ListControl>(u"LuidList");
    LuidList->initEditable(true);
    CancelButton = add<ButtonControl>(u"CancelButton");
    ChangeReader = add<ButtonControl>(u"ChangeReader");
    Command1 = add<ButtonControl>(u"Command1");
    Command2 = add<ButtonControl>(u"Command2");
    Command3 = add<ButtonControl>(u"Command3");
    Command4 = add<ButtonControl>(u"Command4");
    mnuFileExit = add<ButtonControl>(u"mnuFileExit");
    mnuFileOpen = add<ButtonControl>(u"mnuFileOpen");
    mnuFileSave = add<ButtonControl>(u"mnuFileSave");
    mnuFileSaveAs = add<ButtonControl>(u"mnuFileSaveAs");
    mnuHelpAbout = add<ButtonControl>(u"mnuHelpAbout");
    mnuHelpContents = add<ButtonControl>(u"mnuHelpContents");
    OKButton = add<ButtonControl>(u"OKButton");
    tbToolBarOpen = add<ButtonControl>(u"tbToolBarOpen");
    tbToolBarSave = add<ButtonControl>(u"tbToolBarSave");
    DeviceFound = add<Control>(u"DeviceFound");
    Label33 = add<Control>(u"Label33");
    Label34 = add<Control>(u"Label34");
    Label35 = add<Control>(u"Label35");
    sbStatusBar = add<Control>(u"sbStatusBar");
    rs232Option->setGroup({rs232Option, usbOption});
    usbOption->setGroup({rs232Option, usbOption});
    bindParameters();
}

namespace {

// Where each reader parameter's controls stand among a form's controls. Every form adds the
// same controls in the same order, so the names are looked up once, for the first form.
struct ParameterPlace {
    std::size_t control;
    std::optional<std::size_t> list;
};

std::optional<std::size_t> placeOf(const std::vector<std::unique_ptr<Control>>& controls,
                                   const char16_t* name) {
    const QString wanted = readerparameters::literalText(name);
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->objectName() == wanted)
            return i;
    return std::nullopt;
}

} // namespace

// A parameter the table names but the form lacks, or holds as another kind of control, is a
// fault of the program, found at start.
void FormModel::bindParameters() {
    static const std::vector<ParameterPlace> places = [this] {
        std::vector<ParameterPlace> found;
        for (const readerparameters::Parameter& parameter : readerparameters::parameters()) {
            const std::optional<std::size_t> control = placeOf(controls_, parameter.control);
            const std::optional<std::size_t> list =
                parameter.list ? placeOf(controls_, parameter.list) : std::nullopt;
            if (!control || (parameter.list && !list))
                qFatal("The reader parameter %s has no control on the form",
                       qPrintable(readerparameters::literalText(parameter.control)));
            found.push_back({*control, list});
        }
        return found;
    }();
    parameterFields_.reserve(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const readerparameters::Parameter& parameter = readerparameters::parameters()[i];
        Control* control = controls_.at(places[i].control).get();
        auto* text = dynamic_cast<TextControl*>(control);
        auto* box = dynamic_cast<CheckControl*>(control);
        ListControl* list = places[i].list
                                ? dynamic_cast<ListControl*>(controls_.at(*places[i].list).get())
                                : nullptr;
        const bool isText = parameter.encoding != readerparameters::Encoding::Box &&
                            parameter.encoding != readerparameters::Encoding::Flag;
        if ((isText ? !text : !box) || (parameter.list && !list))
            qFatal("The reader parameter %s has no control of its kind",
                   qPrintable(control->objectName()));
        parameterFields_.push_back({&parameter, text, box, list});
    }
}

FormModel::~FormModel() = default;

const FormModel::ParameterField& FormModel::parameterFieldOf(const Control& control) const {
    for (const ParameterField& field : parameterFields_)
        if (field.control() == &control)
            return field;
    qFatal("The control %s shows no reader parameter", qPrintable(control.objectName()));
}

Control* FormModel::find(const QString& name) const {
    for (const auto& control : controls_)
        if (control->objectName() == name)
            return control.get();
    return nullptr;
}

bool FormModel::isConnected() const {
    return CheckCnct->state() == 1 || CheckCnct232->state() == 1;
}
