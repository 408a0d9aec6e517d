/*
 * Translates the system's edit masks into Qt input masks and reads masked line edits back.
 * aplicarMascara() leaves the translated mask and the literals choice on the field, and the
 * readers take what they need from there, so no state is kept here. They walk the shown text and a
 * list of typed-or-literal flags index by index, which keeps a mask's own characters from passing
 * for typing.
 */
#include "mascara.h"

#include <QLineEdit>
#include <QList>

namespace ktrm::ui {

namespace {

// Qt's mask has no section for this choice, so the field carries it. It is stored negated: a field
// without the property reads as false and keeps its literals.
constexpr char PropriedadeSemLiterais[] = "mascaraSemLiterais";

struct Secoes {
    QString mascara;
    // The defaults also stand for sections left empty: "99/99;;*" keeps its literals and shows
    // '*'.
    bool guardaLiterais = true;
    QChar vazio = QLatin1Char('_');
};

// The mask and its sections; a ';' after a backslash belongs to the mask.
Secoes secoes(const QString &mascara)
{
    Secoes s;
    qsizetype fim = mascara.size();
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        if (mascara.at(i) == QLatin1Char('\\')) {
            ++i;
        } else if (mascara.at(i) == QLatin1Char(';')) {
            fim = i;
            break;
        }
    }
    s.mascara = mascara.left(fim);
    const QStringList resto = mascara.mid(fim + 1).split(QLatin1Char(';'));
    if (fim < mascara.size()) {
        if (!resto.value(0).isEmpty())
            s.guardaLiterais = resto.value(0) != QLatin1String("0");
        if (!resto.value(1).isEmpty())
            s.vazio = resto.value(1).at(0);
    }
    return s;
}

// Characters Qt reads as mask characters but the system's masks use as
// literals: escaped so they stay literals.
bool especialNoQt(QChar c)
{
    return QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}").contains(c);
}

// Per shown position of a Qt input mask: true where the operator types,
// false for a literal.
QList<bool> lugaresDaMascara(const QString &mascaraQt)
{
    QList<bool> lugares;
    const qsizetype fim = mascaraQt.lastIndexOf(QLatin1Char(';'));
    const QString m = fim < 0 ? mascaraQt : mascaraQt.left(fim);
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
            lugares << false;
        } else if (QStringLiteral("AaNnXx90DdHhBb#").contains(c)) {
            lugares << true;
        } else if (!QStringLiteral("><!").contains(c)) {
            // '>', '<' and '!' only switch the letter case and take no position: ">NNa-0000;_"
            // gives three true, one false and four true.
            lugares << false;
        }
    }
    return lugares;
}

}  // namespace

QString mascaraQt(const QString &mascara)
{
    const Secoes s = secoes(mascara);
    const QString &m = s.mascara;
    QString qt;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < m.size()) {
                const QChar literal = m.at(++i);
                // "\A" stays "\A", since a bare A would ask Qt for a letter, while "\L" becomes a
                // plain "L".
                if (especialNoQt(literal))
                    qt += QLatin1Char('\\');
                qt += literal;
            }
            break;
        case 'L': qt += QLatin1Char('A'); break;
        case 'l': qt += QLatin1Char('a'); break;
        case 'A': qt += QLatin1Char('N'); break;
        case 'a': qt += QLatin1Char('n'); break;
        case 'C': qt += QLatin1Char('X'); break;
        case 'c': qt += QLatin1Char('x'); break;
        // The digit codes swap: Qt's 9 demands a digit, its 0 does not. ">AAl-9999;1;_" becomes
        // ">NNa-0000;_".
        case '0': qt += QLatin1Char('9'); break;
        case '9': qt += QLatin1Char('0'); break;
        case '#': qt += QLatin1Char('#'); break;
        case '>': qt += QLatin1Char('>'); break;
        case '<':
            if (i + 1 < m.size() && m.at(i + 1) == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        // Passed on, it would end the case conversion in Qt, as "<>" does.
        case '!': break;
        case '_': qt += QLatin1Char(' '); break;
        default:
            if (especialNoQt(c))
                qt += QLatin1Char('\\');
            qt += c;
        }
    }
    return qt + QLatin1Char(';') + s.vazio;
}

bool mascaraGuardaLiterais(const QString &mascara)
{
    return secoes(mascara).guardaLiterais;
}

void aplicarMascara(QLineEdit &campo, const QString &mascara)
{
    campo.setInputMask(mascaraQt(mascara));
    campo.setProperty(PropriedadeSemLiterais, !mascaraGuardaLiterais(mascara));
}

QString textoComMascara(const QLineEdit &campo)
{
    const QString mascara = campo.inputMask();
    if (mascara.isEmpty())
        return campo.text();
    const QChar vazio = mascara.back();
    // text() drops the empty places and shifts what follows; displayText() keeps one character per
    // position. With only the day typed, "12/__/____" gives "12", a slash, two blanks, a slash and
    // four blanks, or under ";0" "12" and six blanks.
    const QString completo = campo.displayText();
    QString texto;
    if (campo.property(PropriedadeSemLiterais).toBool()) {
        const QList<bool> lugares = lugaresDaMascara(mascara);
        for (qsizetype i = 0; i < completo.size() && i < lugares.size(); ++i)
            if (lugares.at(i))
                texto += completo.at(i);
    } else {
        texto = completo;
    }
    return texto.replace(vazio, QLatin1Char(' '));
}

int primeiraPosicaoVazia(const QLineEdit &campo)
{
    const QString mascara = campo.inputMask();
    if (mascara.isEmpty())
        return 0;
    const QList<bool> lugares = lugaresDaMascara(mascara);
    const QString mostrado = campo.displayText();
    // The index counts literals too, as a cursor position does: "12/__/2026" gives 3.
    for (qsizetype i = 0; i < mostrado.size() && i < lugares.size(); ++i)
        if (lugares.at(i) && mostrado.at(i) == mascara.back())
            return int(i);
    return 0;
}

std::optional<QDate> dataDoCampo(const QLineEdit &campo)
{
    // Asked first, because an untouched date field's text() is "//" and would be refused. The null
    // date is still a set value, so has_value() alone does not mean a date was typed.
    if (campoVazio(campo))
        return QDate();
    const QDate data = QDate::fromString(campo.text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return std::nullopt;
    return data;
}

QString mensagemDeDataInvalida(const QLineEdit &campo)
{
    // The shown text keeps the gaps, "12/__/2026", where text() gives "12//2026".
    return QStringLiteral("'%1' não é uma data válida").arg(campo.displayText());
}

bool campoVazio(const QLineEdit &campo)
{
    const QString mascara = campo.inputMask();
    if (mascara.isEmpty())
        return campo.text().trimmed().isEmpty();
    const QList<bool> lugares = lugaresDaMascara(mascara);
    const QString mostrado = campo.displayText();
    // A typed space counts as nothing typed.
    for (qsizetype i = 0; i < mostrado.size() && i < lugares.size(); ++i)
        if (lugares.at(i) && mostrado.at(i) != mascara.back() && !mostrado.at(i).isSpace())
            return false;
    return true;
}

}  // namespace ktrm::ui
