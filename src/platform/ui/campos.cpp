#include "campos.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ktrm::ui {

void aplicarCaixa(QLineEdit *campo, Caixa caixa)
{
    if (caixa == Caixa::Livre)
        return;
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo, caixa](const QString &texto) {
        const QString convertido = caixa == Caixa::Maiusculas ? texto.toUpper() : texto.toLower();
        if (convertido != texto) {
            const int cursor = campo->cursorPosition();
            campo->setText(convertido);
            campo->setCursorPosition(cursor);
        }
    });
}

QPushButton *botaoDaBarra(QWidget *dono, QBoxLayout *barra, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFocusPolicy(Qt::NoFocus);
    barra->addWidget(b);
    return b;
}

}  // namespace ktrm::ui
