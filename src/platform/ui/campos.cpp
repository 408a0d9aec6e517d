#include "campos.h"

#include "platform/db/catalogo.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace ktrm::ui {

void aplicarCaixa(QLineEdit *campo, Caixa caixa)
{
    if (caixa == Caixa::Livre)
        return;
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo, caixa](const QString &texto) {
        const QString convertido = db::comCaixa(texto, caixa);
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

namespace {

class LimiteDeCaracteres final : public QValidator {
public:
    LimiteDeCaracteres(int caracteres, QObject *dono)
        : QValidator(dono)
        , caracteres_(caracteres)
    {
    }
    State validate(QString &texto, int &) const override
    {
        return db::posicaoDoCaractere(texto, caracteres_) < texto.size() ? Invalid : Acceptable;
    }

private:
    int caracteres_;
};

}  // namespace

void limitarCaracteres(QLineEdit *campo, int caracteres)
{
    campo->setMaxLength(32767);
    campo->setValidator(new LimiteDeCaracteres(caracteres, campo));
}

QLineEdit *campoDeTexto(QWidget *dono, const char *nome, bool somenteLeitura)
{
    auto *campo = new QLineEdit(dono);
    campo->setObjectName(QString::fromLatin1(nome));
    campo->setReadOnly(somenteLeitura);
    return campo;
}

}  // namespace ktrm::ui
