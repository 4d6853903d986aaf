#pragma once

#include "model/controls.h"
#include "reader/readerparameters.h"

#include <memory>
#include <vector>

// What the main window's form holds, without widgets: every control the rules read or set,
// named as on the window (messages and configuration files use the names). The window shows
// this model; tormelinctl and the tests use it with no window at all.
class FormModel {
public:
    FormModel();
    ~FormModel();
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;

    // Every control, in a fixed order.
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    Control* find(const QString& name) const;

    // True when either connection box is ticked.
    bool isConnected() const;

    // A reader parameter's controls on this form, bound once from the parameter table.
    struct ParameterField {
        const readerparameters::Parameter* parameter;
        TextControl* text; // a text field, or
        CheckControl* box; // a check box
        ListControl* list; // the keystroke list that shows a code; null for other fields
        Control* control() const { return text ? static_cast<Control*>(text) : box; }
        QString value() const { return text ? text->text() : QString::number(box->state()); }
    };
    // Every reader parameter, in the table's order.
    const std::vector<ParameterField>& parameterFields() const { return parameterFields_; }
    // The field of the parameter a control shows; the control must show one.
    const ParameterField& parameterFieldOf(const Control& control) const;
    const ParameterField& parameterField(const readerparameters::Parameter& parameter) const {
        return parameterFields_.at(
            static_cast<std::size_t>(&parameter - readerparameters::parameters().data()));
    }

    // The kind of reader connected: "Option1" (RS-232) and "Option2" (USB) on the window.
    OptionControl* rs232Option;
    OptionControl* usbOption;

    CheckControl* bAppCtrlsLED;
    CheckControl* bBeepID;
    CheckControl* bDspHex;
    CheckControl* bFixLenDsp;
    CheckControl* bFrcBitCntEx;
    CheckControl* bHaltKBSnd;
    CheckControl* bNoUseELChar;
    CheckControl* bPrxProEm;
    CheckControl* bRevBytes;
    CheckControl* bRevWiegBits;
    CheckControl* bSndFac;
    CheckControl* bSndOnRx;
    CheckControl* bSndSFFC;
    CheckControl* bSndSFID;
    CheckControl* bSndSFON;
    CheckControl* bStripFac;
    CheckControl* bUse64Bit;
    CheckControl* bUseDelFac2Id;
    CheckControl* bUseNumKP;
    CheckControl* bWiegInvData;
    CheckControl* CheckCnct;
    CheckControl* CheckCnct232;
    CheckControl* ConfigChanged;
    CheckControl* IgnoreHW;
    CheckControl* iGrnLEDState;
    CheckControl* iRedLEDState;
    CheckControl* Test232;

    TextControl* ComMax;
    TextControl* ComMin;
    TextControl* CPort;
    TextControl* DevCnt;
    TextControl* iBitStrmTO;
    TextControl* iCrdGnChr0;
    TextControl* iCrdGnChr1;
    TextControl* iELDelim;
    TextControl* iFACDispLen;
    TextControl* iFACIDDelim;
    TextControl* iIDBitCnt;
    TextControl* iIDDispLen;
    TextControl* iIDHoldTO;
    TextControl* iIDLockOutTm;
    TextControl* iLeadChr0;
    TextControl* iLeadChr1;
    TextControl* iLeadChr2;
    TextControl* iLeadChrCnt;
    TextControl* iLeadParityBitCnt;
    TextControl* iTotalBitCnt;
    TextControl* iTPCfgFlg3;
    TextControl* iTrailChr0;
    TextControl* iTrailChr1;
    TextControl* iTrailChr2;
    TextControl* iTrailChrCnt;
    TextControl* iTrailParityBitCnt;
    TextControl* iUSBKeyPrsTm;
    TextControl* iUSBKeyRlsTm;
    TextControl* LastErr;
    TextControl* lblVersion;
    TextControl* LuidEntry;
    TextControl* Text1;
    TextControl* Text2;
    TextControl* Text3;
    TextControl* Text4;
    TextControl* Text5;
    TextControl* Text6;
    TextControl* Text7;

    ListControl* Combo1;
    ListControl* Combo10;
    ListControl* Combo2;
    ListControl* Combo3;
    ListControl* Combo4;
    ListControl* Combo5;
    ListControl* Combo6;
    ListControl* Combo7;
    ListControl* Combo8;
    ListControl* Combo9;
    ListControl* LuidList;

    ButtonControl* CancelButton;
    ButtonControl* ChangeReader;
    ButtonControl* Command1;
    ButtonControl* Command2;
    ButtonControl* Command3;
    ButtonControl* Command4;
    ButtonControl* mnuFileExit;
    ButtonControl* mnuFileOpen;
    ButtonControl* mnuFileSave;
    ButtonControl* mnuFileSaveAs;
    ButtonControl* mnuHelpAbout;
    ButtonControl* mnuHelpContents;
    ButtonControl* OKButton;
    ButtonControl* tbToolBarOpen;
    ButtonControl* tbToolBarSave;

    Control* DeviceFound;
    Control* Label33;
    Control* Label34;
    Control* Label35;
    Control* sbStatusBar;

private:
    template <typename T> T* add(const char16_t* name);

    void bindParameters();

    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<ParameterField> parameterFields_;
};
