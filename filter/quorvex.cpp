#include "quorvex.h"

#include "bitsplit.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

Quorvex::Quorvex(QWidget* parent) : QWidget(parent) {
    // 1170 x 1200 twips, 15 twips to the pixel.
    resize(78, 80);
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    setPalette(surface);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(0, 0, 41, 33); // 615 x 495 twips
    picture->setPixmap(QPixmap(QStringLiteral(":/quorvex/quorvex.png")));
}

void Quorvex::Mask(QString& bufferbin, QString& buf, QString& Filter, QString& FAC, QString& ID) {
    bitsplit::method::mask(bufferbin, buf, Filter, FAC, ID);
}

void Quorvex::DoTheSplit(QString& Filter1, QString& BufHex, QString& FAC, QString& ID) {
    bitsplit::method::doTheSplit(Filter1, BufHex, FAC, ID);
}

QVariant Quorvex::BinaryToDecimal(QString pValue) {
    return bitsplit::method::binaryToDecimal(pValue);
}

void Quorvex::Decimal2Bin(QString& buffer, QString& BinBuf1, QString& BinBuf2) {
    bitsplit::method::decimal2Bin(buffer, BinBuf1, BinBuf2);
}

QString Quorvex::dec2bin(QVariant& mynum) {
    return bitsplit::method::dec2bin(mynum);
}

void Quorvex::Hex2Bin(QString& BufHex, QString& BinBuf) {
    bitsplit::method::hex2Bin(BufHex, BinBuf);
}

QString Quorvex::Binary(qint32& Number) {
    return bitsplit::method::binary(Number);
}

double Quorvex::HexToDec(QString& strHex) {
    return bitsplit::method::hexToDec(strHex);
}
