#include "model/controls.h"

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notify(Change::Enabled);
}

void Control::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    notify(Change::Visible);
}

void Control::notify(Change change) const {
    ++revision_;
    for (const Observer& observer : observers_)
        observer(change);
}

// By position: a rule may run this control's rules again, nested.
void Control::run(const std::vector<std::function<void()>>& rules) {
    for (std::size_t i = 0; i < rules.size(); ++i)
        rules[i]();
}

void TextControl::setText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    notify(Change::Value);
    run(rules_);
}

void CheckControl::setState(int state) {
    if (state < 0 || state > 2)
        state = 0;
    if (state_ == state)
        return;
    state_ = state;
    notify(Change::Value);
    run(rules_);
}

void OptionControl::setChecked(bool checked) {
    if (checked_ == checked)
        return;
    if (!checked && exclusive_ && group_.size() > 1)
        return;
    checked_ = checked;
    notify(Change::Value);
    if (!checked || !exclusive_)
        return;
    for (OptionControl* other : group_)
        if (other != this && other->exclusive_ && other->checked_) {
            other->checked_ = false;
            other->notify(Change::Value);
        }
}

void ButtonControl::click() {
    if (isEnabled())
        run(rules_);
}

QString ListControl::itemText(int position) const {
    if (position < 0 || position >= count())
        return QString();
    return items_.at(position).text;
}

QVariant ListControl::itemData(int position) const {
    if (position < 0 || position >= count())
        return QVariant();
    return items_.at(position).data;
}

QString ListControl::currentText() const {
    return editable_ ? editText_ : itemText(position_);
}

void ListControl::setCurrentIndex(int position) {
    select(position >= 0 && position < count() ? position : -1);
}

void ListControl::select(int position) {
    const bool indexChanged = position != position_;
    position_ = position;
    if (editable_) {
        const QString text = itemText(position);
        const bool textChanged = text != editText_;
        editText_ = text;
        if (indexChanged)
            notify(Change::Value);
        else if (textChanged)
            notify(Change::EditText);
        if (textChanged)
            run(textRules_);
        if (indexChanged)
            run(indexRules_);
        return;
    }
    if (!indexChanged)
        return;
    notify(Change::Value);
    run(indexRules_);
    const QString text = itemText(position);
    if (text != shownText_) {
        shownText_ = text;
        run(textRules_);
    }
}

void ListControl::fill(const QList<ListItem>& items, const void* source) {
    items_ = items;
    source_ = source;
    position_ = -1;
    editText_.clear();
    shownText_.clear();
    notify(Change::Items);
}

void ListControl::addItem(const QString& text, int data) {
    items_.append({text, data});
    source_ = nullptr;
    notify(Change::Items);
    if (items_.size() == 1)
        select(0);
}

void ListControl::clear() {
    const int previous = position_;
    items_.clear();
    source_ = nullptr;
    position_ = -1; // what the view shows while it takes the empty list
    notify(Change::Items);
    position_ = previous;
    select(-1);
}

void ListControl::setEditText(const QString& text) {
    if (!editable_ || text == editText_)
        return;
    editText_ = text;
    notify(Change::EditText);
    run(textRules_);
}
