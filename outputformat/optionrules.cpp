#include "outputformat/optionrules.h"

#include "model/dependentcontrols.h"
#include "model/formfields.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "session/changedetection.h"
#include "session/connection.h"

using formfields::isTicked;

namespace {

// One step of quiet mode's fixed states, applied to its controls in order.
struct QuietStep {
    enum Action { Enable, Disable, Show, Hide } action;
    QList<Control*> controls;
};

void apply(const QList<QuietStep>& steps) {
    for (const QuietStep& step : steps)
        for (Control* control : step.controls) {
            switch (step.action) {
            case QuietStep::Enable:
                control->setEnabled(true);
                break;
            case QuietStep::Disable:
                control->setEnabled(false);
                break;
            case QuietStep::Show:
                control->setVisible(true);
                break;
            case QuietStep::Hide:
                control->setVisible(false);
                break;
            }
        }
}

// Quiet mode on: the reader types nothing, the host fetches the card itself (GET ID).
QList<QuietStep> quietModeOn(FormModel& model) {
    return {
        {QuietStep::Enable, {model.Command1}},
        {QuietStep::Show,
         {model.Label33, model.Label34, model.Label35, model.Text4, model.Text5, model.Text6}},
        {QuietStep::Enable, {model.Text2, model.Text4, model.Text5, model.Text6}},
        {QuietStep::Disable,
         {model.bStripFac,  model.iIDBitCnt,    model.bSndFac,  model.bUseDelFac2Id,
          model.Combo1,     model.bNoUseELChar, model.Combo2,   model.bFixLenDsp,
          model.iIDDispLen, model.iFACDispLen,  model.bSndSFFC, model.bUseNumKP,
          model.bPrxProEm,  model.bUse64Bit,    model.Combo3,   model.Combo4,
          model.Combo7,     model.Combo8,       model.Combo9,   model.Combo10}},
    };
}

// Quiet mode off: fixed states that take no account of the other rules. Text2 keeps its
// state.
QList<QuietStep> quietModeOff(FormModel& model) {
    return {
        {QuietStep::Disable, {model.Command1}},
        {QuietStep::Hide,
         {model.Text4, model.Text5, model.Text6, model.Label33, model.Label34, model.Label35}},
        {QuietStep::Disable, {model.Text4, model.Text5, model.Text6}},
        {QuietStep::Enable,
         {model.bStripFac, model.iIDBitCnt, model.bSndFac, model.bUseDelFac2Id, model.Combo1,
          model.bNoUseELChar, model.Combo2, model.bFixLenDsp, model.iIDDispLen, model.iFACDispLen,
          model.bSndSFFC, model.bUseNumKP, model.bPrxProEm, model.bUse64Bit, model.Combo3}},
        {QuietStep::Disable, {model.Combo7}},
        {QuietStep::Enable, {model.Combo8}},
        {QuietStep::Disable, {model.Combo9, model.Combo10, model.Combo4}},
        {QuietStep::Enable, {model.bDspHex, model.bBeepID, model.bRevBytes}},
    };
}

} // namespace

void OptionRules::connectHandlers() {
    dependents_ = dependentcontrols::rules(model_);
    for (const FormModel::ParameterField& field : model_.parameterFields()) {
        if (!field.parameter->editRunsChangeDetection)
            continue;
        if (field.text) {
            field.text->onChange([this] { changes_.compare(); });
            continue;
        }
        field.box->onChange([this, rule = ruleOf(field.box)] {
            if (rule)
                rule();
            changes_.compare();
        });
    }
    model_.LuidEntry->onChange([this] { addressEntryChanged(); });
}

std::function<void()> OptionRules::ruleOf(const CheckControl* box) {
    for (const dependentcontrols::Rule& rule : dependents_)
        if (rule.box == box)
            return [&rule] { dependentcontrols::apply(rule); };
    if (box == model_.bSndSFFC)
        return [this] { facHexChanged(); };
    if (box == model_.bFixLenDsp)
        return [this] { dependentcontrols::applyFixedLength(model_); };
    if (box == model_.bHaltKBSnd)
        return [this] { quietModeChanged(); };
    return {};
}

// The hidden special-format flag follows "Fac Hex".
void OptionRules::facHexChanged() {
    model_.bSndSFON->setState(model_.bSndSFFC->state());
}

void OptionRules::quietModeChanged() {
    if (isTicked(model_.bHaltKBSnd)) {
        apply(quietModeOn(model_));
    } else {
        apply(quietModeOff(model_));
        // The fixed states enable options wholesale; what the connected reader's firmware
        // lacks must stay off.
        connection_.disableWhatTheReaderLacks();
    }
}

void OptionRules::addressEntryChanged() {
    const double address = formfields::leadingValue(model_.LuidEntry);
    if (address > 127 || address < 0) {
        messages_.notice(QStringLiteral("Must be between 0 and 128"));
        model_.LuidEntry->setText(QStringLiteral("127"));
    }
    changes_.compare();
}

void OptionRules::correctOnLeaving(TextControl* field,
                                   readerparameters::LeavingCorrection correction) {
    const QString text = field->text();
    switch (correction) {
    case readerparameters::LeavingCorrection::None:
        break;
    case readerparameters::LeavingCorrection::HoldTimeMinimum:
        // Anything but a number of at least 900 becomes 900, silently.
        if (!numbertext::isNumber(text) || numbertext::leadingValue(text) < 900)
            field->setText(QStringLiteral("900"));
        break;
    case readerparameters::LeavingCorrection::ParityBitCount:
        if (numbertext::leadingValue(text) > 15)
            field->setText(QStringLiteral("0"));
        break;
    }
}
