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

// A line edit named after its component; a read-only one is out of the
// Tab and Enter path.
QLineEdit *campoDeTexto(QWidget *dono, const char *nome, bool somenteLeitura = false);

// The width a text field needs to show `caracteres` characters of typical
// upper-case text, frame and margins included.
int larguraParaCaracteres(const QLineEdit *campo, int caracteres);

// Gives every text field of `janela` whose length is limited the width of
// that many characters (up to CaracteresVisiveis; longer texts scroll), so
// the window opens wide enough to show each field whole. Password fields
// keep their width.
inline constexpr int CaracteresVisiveis = 60;
void mostrarCamposInteiros(QWidget *janela);
// Read-only fields of the window show the start of a text too long for
// them, whenever their text changes.
void mostrarInicioDosTextos(QWidget *janela);

}  // namespace ktrm::ui
