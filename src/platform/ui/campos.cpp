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

BarraDeEntrada criarBarraDeEntrada(QWidget *dono, QBoxLayout *layout)
{
    auto *barra = new QHBoxLayout;
    BarraDeEntrada b{botaoDaBarra(dono, barra, "SpeedButton_Novo", QStringLiteral("&Novo")),
                     botaoDaBarra(dono, barra, "SpeedButton_Gravar", QStringLiteral("&Salvar")),
                     botaoDaBarra(dono, barra, "SpeedButton_Cancelar", QStringLiteral("&Cancelar")),
                     botaoDaBarra(dono, barra, "SpeedButton_Sair", QStringLiteral("&Sair"))};
    barra->addStretch();
    layout->addLayout(barra);
    return b;
}

QLineEdit *campoDeTexto(QWidget *dono, const char *nome, bool somenteLeitura)
{
    auto *campo = new QLineEdit(dono);
    campo->setObjectName(QString::fromLatin1(nome));
    campo->setReadOnly(somenteLeitura);
    // A display field: Tab and Enter pass it by, a click still selects its
    // text to copy.
    if (somenteLeitura)
        campo->setFocusPolicy(Qt::ClickFocus);
    return campo;
}

}  // namespace ktrm::ui
