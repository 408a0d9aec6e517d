/*
 * Looks up a delivery list by number, shows its head and, once the user confirms, asks for its
 * reactivation with the chosen treatment of the delivery dates. Leaving the number field runs the
 * search, and mostrar stores the head found, fills the fields and sets the button's state. The
 * button works on that stored head, not on what the number field holds at the time. After an
 * attempt, accepted or refused, the list is read again so that the window shows what the database
 * now holds.
 */
#include "relacao_entrega_ativar.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_RelacaoEntregaAtivar::TForm_RelacaoEntregaAtivar(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_RelacaoEntregaAtivar"));
    setWindowTitle(QStringLiteral("Ativar Relação de entrega"));
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Relação de Entrega"), this);
    Edit_RelacaoEntrega = ui::campoDeTexto(this, "Edit_RelacaoEntrega");
    ui::limitarCaracteres(Edit_RelacaoEntrega, 6);
    rotulo->setBuddy(Edit_RelacaoEntrega);
    topo->addWidget(rotulo);
    topo->addWidget(Edit_RelacaoEntrega);
    topo->addStretch(1);
    SpeedButton2 = ui::botaoDaBarra(this, topo, "SpeedButton2", QStringLiteral("Sair"));
    SpeedButton2->setToolTip(QStringLiteral("Sair do Cadastro"));
    layout->addLayout(topo);

    auto *grade = new QGridLayout;
    // A pair starts at the given column and its field takes the next one, so pairs go in columns 0
    // and 2 and the stretch below is given to the field columns, 1 and 3.
    const auto campo = [&](int linha, int coluna, const QString &texto, const char *nome) {
        QLineEdit *c = ui::campoDeTexto(this, nome, true);
        grade->addWidget(new QLabel(texto, this), linha, coluna);
        grade->addWidget(c, linha, coluna + 1);
        return c;
    };
    DBEdit_RelacaoEntrega = campo(0, 0, QStringLiteral("Número"), "DBEdit_RelacaoEntrega");
    DBEdit_Situacao = campo(0, 2, QStringLiteral("Situação"), "DBEdit_Situacao");
    DBEdit_Placa = campo(1, 0, QStringLiteral("Placa"), "DBEdit_Placa");
    DBEdit_Emissao = campo(1, 2, QStringLiteral("Emissão"), "DBEdit_Emissao");
    DBEdit_MotNome = campo(2, 0, QStringLiteral("Motorista"), "DBEdit_MotNome");
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    layout->addLayout(grade);

    auto *opcoes = new QGroupBox(this);
    auto *v = new QVBoxLayout(opcoes);
    // The buttons share opcoes as their parent, which is what makes Qt keep them exclusive:
    // checking one clears the others. One given another parent would drop out of the choice.
    const auto opcao = [&](const char *nome, const QString &texto) {
        auto *r = new QRadioButton(texto, opcoes);
        r->setObjectName(QString::fromLatin1(nome));
        v->addWidget(r);
        return r;
    };
    RadioButton_Tudo = opcao("RadioButton_Tudo", QStringLiteral("Estorna toda(s) as Data(s) de Entrega(s) da RE"));
    RadioButton_Individual = opcao("RadioButton_Individual",
                                   QStringLiteral("Estorna apenas Data(s) de Entrega(s) baixadas Individualmente"));
    RadioButton_BaixadasNaRE = opcao("RadioButton_BaixadasNaRE",
                                     QStringLiteral("Estorna apenas Data(s) de Entrega(s) baixadas na Baixa da RE"));
    RadioButton_SemEstorno = opcao("RadioButton_SemEstorno",
                                   QStringLiteral("Re-Ativar a R.E e não Estornar nenhuma Data de Entrega"));
    // A choice is made from the start, because with none checked escolha would answer SemEstorno.
    RadioButton_BaixadasNaRE->setChecked(true);
    layout->addWidget(opcoes);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BitBtn_Ativar = new QPushButton(QStringLiteral("Ativar"), this);
    BitBtn_Ativar->setObjectName(QStringLiteral("BitBtn_Ativar"));
    rodape->addWidget(BitBtn_Ativar);
    layout->addLayout(rodape);
    layout->addStretch(1);

    saidaDeCampo_.aoSair(Edit_RelacaoEntrega, [this] { Edit_RelacaoEntregaExit(); });
    connect(BitBtn_Ativar, &QPushButton::clicked, this, &TForm_RelacaoEntregaAtivar::BitBtn_AtivarClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it writes to the fields and the button; with no list the button starts
    // disabled.
    mostrar(std::nullopt);
}

EstornoNaAtivacao TForm_RelacaoEntregaAtivar::escolha() const
{
    if (RadioButton_Tudo->isChecked())
        return EstornoNaAtivacao::Tudo;
    if (RadioButton_Individual->isChecked())
        return EstornoNaAtivacao::Individual;
    if (RadioButton_BaixadasNaRE->isChecked())
        return EstornoNaAtivacao::BaixadasNaRE;
    return EstornoNaAtivacao::SemEstorno;
}

void TForm_RelacaoEntregaAtivar::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Done at each show, so a window that was hidden and is opened again starts at the number.
    saidaDeCampo_.focar(Edit_RelacaoEntrega);
}

void TForm_RelacaoEntregaAtivar::DataSource_RelacaoDeEntregaDataChange()
{
    // The state is trimmed but compared with its case: "Baixada " enables the button and "BAIXADA"
    // does not. relacao_ is tested first because the second half reads through it.
    BitBtn_Ativar->setEnabled(relacao_ && relacao_->situacao.trimmed() == QLatin1String("Baixada"));
}

void TForm_RelacaoEntregaAtivar::mostrar(const std::optional<CabecaDaRelacao> &relacao)
{
    relacao_ = relacao;
    // A missing list is shown as a default head, so nothing of the former list stays in the
    // fields.
    const CabecaDaRelacao r = relacao.value_or(CabecaDaRelacao{});
    DBEdit_RelacaoEntrega->setText(r.numero);
    DBEdit_Situacao->setText(r.situacao);
    DBEdit_Placa->setText(r.placa);
    DBEdit_Emissao->setText(r.emissao.isNull() ? QString() : r.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    DBEdit_MotNome->setText(r.motorista);
    // Must follow the assignment to relacao_, which it reads to decide on the button.
    DataSource_RelacaoDeEntregaDataChange();
}

void TForm_RelacaoEntregaAtivar::Edit_RelacaoEntregaExit()
{
    const QString texto = Edit_RelacaoEntrega->text().trimmed();
    // Leaving the field empty keeps the list already shown, and the button as it was.
    if (texto.isEmpty())
        return;
    try {
        // The search uses the six-digit form, so "123" is looked up as "000123". When the
        // conversion fails the typed text stays and is searched as it is; an empty result then
        // clears the former list.
        Edit_RelacaoEntrega->setText(IncrementaComZeros(texto, 0, 6));
    } catch (const ErroDeConversao &) {
        // Not a number: no list has it.
    }
    const QList<CabecaDaRelacao> achadas = BuscarRelacaoPorNumero(sessao_.banco(), Edit_RelacaoEntrega->text());
    mostrar(achadas.isEmpty() ? std::nullopt : std::optional(achadas.constFirst()));
}

void TForm_RelacaoEntregaAtivar::BitBtn_AtivarClick()
{
    // The order matters: without a list no question is asked. A negative answer leaves the window
    // untouched.
    if (!relacao_
        || !sessao_.dialogos().confirma(QStringLiteral("Confirma a Re-Ativação desta Relação de Entrega ?")))
        return;
    // Holds the success text until a refusal replaces it, so both outcomes go on to the same
    // re-read and message. An exception other than Recusa is not caught here and skips them.
    QString mensagem = MensagemRelacaoAtivada;
    try {
        AtivarRelacao(sessao_.banco(), sessao_.usuario().login, relacao_->numero, escolha());
    } catch (const Recusa &r) {
        mensagem = r.mensagem();
    }
    const QList<CabecaDaRelacao> achadas = BuscarRelacaoPorNumero(sessao_.banco(), relacao_->numero);
    mostrar(achadas.isEmpty() ? std::nullopt : std::optional(achadas.constFirst()));
    // Must come after mostrar, which enables the button again when a refused list is still
    // "Baixada". Another attempt then needs a new search, by leaving the number field again.
    BitBtn_Ativar->setEnabled(false);
    sessao_.dialogos().mensagem(mensagem);
}

}  // namespace ktrm
