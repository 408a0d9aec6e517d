/*
 * Sends keys one at a time to a line edit limited to five characters and compares the text that
 * stays in it. The rows mix letters and emojis so that a limit counted in UTF-16 units would give
 * a different text.
 */
#include "platform/ui/campos.h"

#include <QLineEdit>
#include <QtTest>

using namespace ktrm;

class TestCampos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void limiteEmCaracteres_data();
    void limiteEmCaracteres();
};

void TestCampos::limiteEmCaracteres_data()
{
    // A column counts characters; an emoji is one character and two UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::addColumn<QStringList>("teclas");
    QTest::addColumn<QString>("campo");
    QTest::newRow("letras param no limite") << QStringList{"A", "B", "C", "D", "E", "F"} << QStringLiteral("ABCDE");
    // Seven are sent and five stay, which is ten UTF-16 units: a limit of five units would stop
    // before the third emoji.
    QTest::newRow("cinco emojis cabem em cinco") << QStringList(7, emoji) << emoji.repeated(5);
    QTest::newRow("emoji no limite fica inteiro ou fica fora")
        << QStringList{"A", "B", "C", "D", emoji, emoji} << QStringLiteral("ABCD") + emoji;
}

void TestCampos::limiteEmCaracteres()
{
    QFETCH(QStringList, teclas);
    QFETCH(QString, campo);
    QLineEdit edit;
    ui::limitarCaracteres(&edit, 5);
    for (const QString &tecla : teclas)
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, tecla, Qt::NoModifier);
    QCOMPARE(edit.text(), campo);
}

QTEST_MAIN(TestCampos)
#include "tst_campos.moc"
