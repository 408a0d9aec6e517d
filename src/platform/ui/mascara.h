#pragma once
// Edit masks written as the system writes them ("99.999.999/9999-99",
// "999-L-L", ">AAl-9999;1;_") on Qt line edits, and the text of such a field
// with a blank in every place left empty, which is what the CNPJ/CPF checks
// count on.
//
// The system's mask language: L letter required, l letter optional, A letter
// or digit required, a optional, C any character required, c optional,
// 0 digit required, 9 digit optional, # digit or sign optional; > upper case
// from there on, < lower case, <> neither; \ takes the next character as it
// is; ! (blanks first) has no Qt counterpart and is dropped; _ is a blank.
// Any other character stands for itself. After the mask, ";1" keeps the
// literals in the field's text and ";0" leaves them out (kept when not
// said); a third section names the character shown in empty places ('_').

#include <QDate>
#include <QString>
#include <optional>

class QLineEdit;

namespace ktrm::ui {

// The Qt input mask for a mask of the system.
QString mascaraQt(const QString &mascara);
// Whether the field's text keeps the mask's literals (section ";1" / ";0").
bool mascaraGuardaLiterais(const QString &mascara);
void aplicarMascara(QLineEdit &campo, const QString &mascara);
// The field's text with a blank in every empty place; with its literals
// unless the mask said ";0".
QString textoComMascara(const QLineEdit &campo);
// Where the operator's typing starts: the first empty place of a masked
// field, 0 on a field without a mask or a full one.
int primeiraPosicaoVazia(const QLineEdit &campo);
// Nothing typed: no text, or only blanks and the mask's literals.
bool campoVazio(const QLineEdit &campo);

// The mask of every typed date field (day, month, year).
inline const QString MascaraDeData = QStringLiteral("99/99/9999");
// What a date field holds: a null date when nothing is typed, no value when
// what is typed is no date ("31/13/2026", "12/__/2026").
std::optional<QDate> dataDoCampo(const QLineEdit &campo);
// The refusal of a date field whose text is no date, naming what it shows.
QString mensagemDeDataInvalida(const QLineEdit &campo);

}  // namespace ktrm::ui
