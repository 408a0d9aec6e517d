#pragma once
// Small pieces the entry windows share.

#include "platform/db/textos.h"

#include <QString>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ktrm::ui {

using db::Caixa;

// Converts what is typed as it is typed, keeping the cursor where it was.
void aplicarCaixa(QLineEdit *campo, Caixa caixa);
inline void emMaiusculas(QLineEdit *campo) { aplicarCaixa(campo, Caixa::Maiusculas); }

// A button of a window's top bar: it never takes the focus, so the field
// being typed keeps it and its leave-field checks run only when the
// operator leaves it.
QPushButton *botaoDaBarra(QWidget *dono, QBoxLayout *barra, const char *nome, const QString &texto);

// The top bar of an entry window: "&Novo", "&Salvar", "&Cancelar", "&Sair".
struct BarraDeEntrada {
    QPushButton *novo;
    QPushButton *gravar;
    QPushButton *cancelar;
    QPushButton *sair;
};
BarraDeEntrada criarBarraDeEntrada(QWidget *dono, QBoxLayout *layout);

// The most a field holds, in characters as the columns count them (code
// points). QLineEdit's own limit counts UTF-16 units: it takes half as many
// emojis and can keep half of one.
void limitarCaracteres(QLineEdit *campo, int caracteres);

// A line edit named after its component.
QLineEdit *campoDeTexto(QWidget *dono, const char *nome, bool somenteLeitura = false);

}  // namespace ktrm::ui
