#include "campos.h"

#include "platform/db/catalogo.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QStyle>
#include <QStyleOptionFrame>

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
    int caracteres() const { return caracteres_; }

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
    // A display field: Tab and Enter pass it by, a click still selects its
    // text to copy.
    if (somenteLeitura)
        campo->setFocusPolicy(Qt::ClickFocus);
    return campo;
}

int larguraParaCaracteres(const QLineEdit *campo, int caracteres)
{
    static const QString maiusculas = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QFontMetrics medidas = campo->fontMetrics();
    const int texto = (medidas.horizontalAdvance(maiusculas) * caracteres + maiusculas.size() - 1) / maiusculas.size();
    // As the line edit sizes itself: its text margins, two pixels each side
    // and room for the cursor, then the style's frame.
    const QMargins margens = campo->textMargins() + campo->contentsMargins();
    const QSize conteudo(texto + margens.left() + margens.right() + 2 * 2 + 1, medidas.height());
    QStyleOptionFrame opcao;
    opcao.initFrom(campo);
    opcao.lineWidth = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, campo) : 0;
    return campo->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, conteudo, campo).width();
}

void mostrarCamposInteiros(QWidget *janela)
{
    const int semLimite = QLineEdit().maxLength();
    for (QLineEdit *campo : janela->findChildren<QLineEdit *>()) {
        // The limit in characters, where limitarCaracteres() set it.
        const auto *limite = dynamic_cast<const LimiteDeCaracteres *>(campo->validator());
        const int caracteres = limite ? limite->caracteres() : campo->maxLength();
        // A password shows no characters to read.
        if (caracteres >= semLimite || campo->echoMode() != QLineEdit::Normal)
            continue;
        const int largura = larguraParaCaracteres(campo, qMin(caracteres, CaracteresVisiveis));
        if (campo->minimumWidth() < largura)
            campo->setMinimumWidth(largura);
    }
}

namespace {

// A field the window makes read-only after filling it (a record saved,
// browsing again) keeps the cursor its typing left at the end.
class InicioAoFicarSomenteLeitura final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::ReadOnlyChange)
            if (auto *campo = qobject_cast<QLineEdit *>(objeto); campo && campo->isReadOnly() && !campo->hasFocus())
                campo->setCursorPosition(0);
        return false;
    }
};

}  // namespace

void mostrarInicioDosTextos(QWidget *janela)
{
    auto *filtro = new InicioAoFicarSomenteLeitura(janela);
    for (QLineEdit *campo : janela->findChildren<QLineEdit *>()) {
        // A long text set into a narrow field leaves the cursor at its end,
        // and the field shows its tail; one the operator only reads shows
        // its start, where the text says what it is.
        const auto inicio = [campo] {
            if (campo->isReadOnly() && !campo->hasFocus())
                campo->setCursorPosition(0);
        };
        // Setting the same text again moves the cursor without a change
        // of text: the cursor's own move is what is watched.
        QObject::connect(campo, &QLineEdit::cursorPositionChanged, campo, inicio);
        campo->installEventFilter(filtro);
        inicio();
    }
}

}  // namespace ktrm::ui
