#pragma once
// Padding, CNPJ/CPF checks and the check digit of delivery-record numbers.

#include <QString>
#include <optional>
#include <stdexcept>

namespace ktrm {

// A text that should hold a whole number did not.
class ErroDeConversao : public std::runtime_error {
public:
    explicit ErroDeConversao(const QString &texto);
    QString texto() const { return QString::fromStdString(what()); }
};

// The whole number in `texto` plus `incremento`, left-padded with "0" to
// `largura`; never cut. Counters of 11 and 12 digits need 64 bits.
QString IncrementaComZeros(const QString &texto, qint64 incremento, int largura);
QString ZerosAEsquerda(qint64 numero, int largura);
QString EspacosADireita(const QString &texto, int largura);
QString EspacosAEsquerda(const QString &texto, int largura);

// A decimal number as the operator types it in the workstation's notation
// (the program's default locale: "1,5" in Brazil). Anything else is no
// value: group separators ("1.500" is not 1.5 nor 1500 there), exponents,
// "nan" and "inf".
std::optional<double> LerValor(const QString &texto);
// The conversion message for a text that is not a decimal number.
QString MensagemDeConversao(const QString &texto);

// Texts as they come from masked fields ("99.999.999/9999-99", "999.999.999-99").
bool ValidaCgcCpf(const QString &textoMascarado);
bool ValidaCpf(const QString &textoMascarado);

// One character: the check digit of an 11-digit record number.
QString DigitoControle(const QString &onzeDigitos);

}  // namespace ktrm
