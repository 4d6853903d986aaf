// A plugin in Quorvex's place whose control has a DoTheSplit of other parameters and no
// BinaryToDecimal: a host must find neither method and fail its calls.
#include <QWidget>

class OtherControl : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    Q_INVOKABLE void DoTheSplit(QString mask) { m_mask = mask; }

private:
    QString m_mask;
};

class OtherFactory : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "QuorvexOCX.Quorvex")

public:
    Q_INVOKABLE QObject* create(QWidget* parent) { return new OtherControl(parent); }
};

#include "othercontrol.moc"
