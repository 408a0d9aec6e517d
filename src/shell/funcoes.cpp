/*
 * Pads numbers and texts to a width, reads whole and decimal numbers from text, and computes
 * modulo 11 check digits for documents and record numbers. Nothing here keeps state. The document
 * checks cut the digits out of the masked text by position, compute both check digits and compare
 * them with the typed ones. Bad whole numbers throw ErroDeConversao, while a bad decimal gives no
 * value and a bad document gives false.
 */
#include "funcoes.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <limits>

namespace ktrm {

ErroDeConversao::ErroDeConversao(const QString &texto)
    : std::runtime_error(QStringLiteral("'%1' não é um número inteiro válido").arg(texto).toStdString())
{
}

// Empty text counts as 0 and leading spaces are skipped, so "  12" gives 12. A text of spaces
// only, or one with a space after the digits, throws.
static qint64 inteiro(const QString &texto)
{
    if (texto.isEmpty())
        return 0;
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const qint64 valor = texto.mid(i).toLongLong(&ok, 10);
    // Qt's own conversion ignores whitespace around a number, so the extra search for a space is
    // what refuses "12 ".
    if (!ok || texto.mid(i).contains(QLatin1Char(' ')))
        throw ErroDeConversao(texto);
    return valor;
}

// For example "0099" plus 1 at width 4 gives "0100", and "9999" plus 1 gives "10000".
QString IncrementaComZeros(const QString &texto, qint64 incremento, int largura)
{
    const qint64 valor = inteiro(texto);
    // The limit is compared before adding, because overflow of a signed sum is undefined in C++.
    if ((incremento > 0 && valor > std::numeric_limits<qint64>::max() - incremento)
        || (incremento < 0 && valor < std::numeric_limits<qint64>::min() - incremento))
        throw ErroDeConversao(texto);
    return ZerosAEsquerda(valor + incremento, largura);
}

QString ZerosAEsquerda(qint64 numero, int largura)
{
    return QString::number(numero).rightJustified(largura, QLatin1Char('0'));
}

QString EspacosADireita(const QString &texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '));
}

QString EspacosAEsquerda(const QString &texto, int largura)
{
    return texto.rightJustified(largura, QLatin1Char(' '));
}

std::optional<double> LerValor(const QString &texto)
{
    QLocale local;
    const QString t = texto.trimmed();
    const QString simples = QStringLiteral("^[-+]?\\d*(%1\\d*)?$").arg(QRegularExpression::escape(local.decimalPoint()));
    if (!QRegularExpression(simples).match(t).hasMatch())
        return std::nullopt;
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double valor = local.toDouble(t, &ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

QString MensagemDeConversao(const QString &texto)
{
    return QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto);
}

// Modulo 11 with the Brazilian rule: remainder 0 or 1 gives 0.
static int digitoModulo11(int soma)
{
    // A sum of 25 leaves 3 and gives 8; a sum of 23 leaves 1 and gives 0.
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// Tests places de up to, but not including, ate, counted from 0; a place beyond the text fails.
// isDigit also accepts digits of other scripts, so the upper bound keeps to "0" to "9", which d
// relies on.
static bool digitos(const QString &texto, qsizetype de, qsizetype ate)
{
    for (qsizetype i = de; i < ate; ++i)
        if (i >= texto.size() || !texto.at(i).isDigit() || texto.at(i).unicode() > '9')
            return false;
    return true;
}

static int d(const QString &texto, qsizetype i)
{
    return texto.at(i).unicode() - '0';
}

// For 111444777 the first sum is 162, remainder 8, digit 3; the second is 198 plus 2 times 3, 204,
// remainder 6, digit 5. The check places must then read 35.
static bool validaCpfDe(const QString &chave)
{
    // chave: at least 11 places, digits 1-9 and the two check places 10-11.
    if (!digitos(chave, 0, 9))
        return false;
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += d(chave, i) * (10 - i);
    const int primeiro = digitoModulo11(soma);
    soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += d(chave, i) * (11 - i);
    const int segundo = digitoModulo11(soma + 2 * primeiro);
    if (!digitos(chave, 9, 11))
        return false;
    return d(chave, 9) == primeiro && d(chave, 10) == segundo;
}

static QString trecho(const QString &texto, qsizetype de, qsizetype ate)
{
    // 1-based, inclusive; places beyond the text read as nothing.
    return texto.mid(de - 1, ate - de + 1);
}

bool ValidaCgcCpf(const QString &textoMascarado)
{
    const QString &t = textoMascarado;
    // Skips places 3, 7, 11 and 16 whatever they hold, so "11.222.333/0001-81" becomes
    // "11222333000181".
    const QString chave = trecho(t, 1, 2) + trecho(t, 4, 6) + trecho(t, 8, 10) + trecho(t, 12, 15) + trecho(t, 17, 18);
    if (chave.size() != 14)
        return false;
    // Two blanks at the end mean that a CPF was typed in the CNPJ mask; its eleven digits fill the
    // first places of the key.
    if (chave.at(12) == QLatin1Char(' ') && chave.at(13) == QLatin1Char(' '))
        return validaCpfDe(chave);

    if (!digitos(chave, 0, 12))
        return false;
    static constexpr std::array<int, 12> pesos1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 12> pesos2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d(chave, i) * pesos1[i];
    const int primeiro = digitoModulo11(soma);
    soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d(chave, i) * pesos2[i];
    const int segundo = digitoModulo11(soma + 2 * primeiro);
    if (!digitos(chave, 12, 14))
        return false;
    return d(chave, 12) == primeiro && d(chave, 13) == segundo;
}

bool ValidaCpf(const QString &textoMascarado)
{
    const QString &t = textoMascarado;
    const QString chave = trecho(t, 1, 3) + trecho(t, 5, 7) + trecho(t, 9, 11) + trecho(t, 13, 14);
    // An empty text is accepted here, so a caller that requires a CPF has to test for that itself.
    if (chave.size() != 11)
        return chave.isEmpty();
    return validaCpfDe(chave);
}

// Characters after the eleventh are ignored. "00000000001" sums to 9 and gives "9"; "00000000006"
// sums to 54, remainder 10, which becomes "1" to stay one character.
QString DigitoControle(const QString &onzeDigitos)
{
    if (onzeDigitos.size() < 11 || !digitos(onzeDigitos, 0, 11))
        throw ErroDeConversao(onzeDigitos);
    static constexpr std::array<int, 11> pesos{7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int soma = 0;
    for (int i = 0; i < 11; ++i)
        soma += d(onzeDigitos, i) * pesos[i];
    const int r = soma % 11;
    return QString::number(r == 10 ? 1 : r);
}

}  // namespace ktrm
