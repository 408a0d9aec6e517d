#pragma once
// Edit masks written as the system writes them ("99.999.999/9999-99": '9' an
// optional digit, '0' a required one) on Qt line edits, where the two are
// the other way round, and the text of such a field with a blank in every
// place left empty, which is what the CNPJ/CPF checks count on.

#include <QString>

class QLineEdit;

namespace ktrm::ui {

// The Qt input mask for a mask of the system, with '_' marking empty places.
QString mascaraQt(const QString &mascara);
void aplicarMascara(QLineEdit &campo, const QString &mascara);
// The field's text with its literals and a blank in every empty place.
QString textoComMascara(const QLineEdit &campo);

}  // namespace ktrm::ui
