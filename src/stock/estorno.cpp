/*
 * Lists delivery relations with returns still to be reversed, shows the record behind each return,
 * and reverses a whole relation at a time. Data flows down a chain driven by the current row:
 * filtro_ selects relacoes_, the current relation loads retornos_, and the current return loads
 * ficha_ and the fields of the second tab. Row-change signals carry each step to the next, and
 * where a list is empty and no signal can be counted on, the methods call the next step
 * themselves. After a reversal the chain runs again from the same filter.
 */
#include "estorno.h"

#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "records/fichas/ficha.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {

// These texts are the combo box entries and also the values the handlers compare against, so both
// uses must share the constants. Two of them also serve as the caption of the number field.
const QString VisaoNaoEstornado = QStringLiteral("Não Estornado");
const QString VisaoFicha = QStringLiteral("Ficha");
const QString VisaoRelacao = QStringLiteral("Relação de Entrega");

// The shown text of `coluna` in `modelo`'s row under the grid's cursor.
QString textoNaGrade(const QTableView *grade, const db::ModeloDeLinhas *modelo, const QString &coluna)
{
    auto *visao = qobject_cast<const QSortFilterProxyModel *>(grade->model());
    const int c = modelo->coluna(coluna);
    if (!visao || !grade->currentIndex().isValid() || c < 0)
        return {};
    // The grid shows a sortable proxy, so its first row may be, say, the fifth of the model;
    // reading the model with the grid's own row number would return another record.
    const int linha = visao->mapToSource(grade->currentIndex()).row();
    return modelo->index(linha, c).data().toString();
}

// After a load the grid has no current row: the first becomes current and
// the grid's row-change handler runs. False when there is no row.
bool irParaPrimeira(QTableView *grade)
{
    // False tells the caller that no row change will follow, so it has to run the dependent
    // refresh itself.
    if (grade->model()->rowCount() == 0)
        return false;
    grade->setCurrentIndex(grade->model()->index(0, 0));
    return true;
}

}  // namespace

// The read-only fields of "Dados da Ficha", each named after its column.
struct TForm_Estorno::Campos {
    // Keyed by column name, so ConsultarFicha can fill them in one loop. The two fields below stay
    // out of the table because their values come from the relation's row, not from ficha_.
    QHash<QString, QLineEdit *> daFicha;
    QLineEdit *placa = nullptr;
    QLineEdit *motorista = nullptr;
};

TForm_Estorno::TForm_Estorno(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , relacoes_(new db::ModeloDeLinhas(ColunasDasRelacoesAEstornar(), this))
    , retornos_(new db::ModeloDeLinhas(ColunasDosRetornosAEstornar(), this))
    , ficha_(new db::ModeloDeLinhas(ColunasDaFicha(), this))
    , campos_(std::make_unique<Campos>())
{
    setObjectName(QStringLiteral("Form_Estorno"));
    setWindowTitle(QStringLiteral("Estorno de Boletim de Ocorrencia"));
    // Closing destroys the window along with its child widgets and models, so it must be created
    // with new and not used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    using G = ui::ColunaDaGrade;
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    SpeedButton_Sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    SpeedButton_Gravar = ui::botaoDaBarra(this, barra, "SpeedButton_Gravar", QStringLiteral("&Estornar"));
    layout->addLayout(barra);

    PageControl_Estorno = new QTabWidget(this);
    PageControl_Estorno->setObjectName(QStringLiteral("PageControl_Estorno"));
    layout->addWidget(PageControl_Estorno, 1);

    TabSheet_Consulta = new QWidget;
    TabSheet_Consulta->setObjectName(QStringLiteral("TabSheet_Consulta"));
    PageControl_Estorno->addTab(TabSheet_Consulta, QStringLiteral("Consulta Estornos"));
    {
        auto *l = new QVBoxLayout(TabSheet_Consulta);
        DBGrid_RelacaoDeEntrega = ui::gradeDeConsulta(
            TabSheet_Consulta, "DBGrid_RelacaoDeEntrega", relacoes_,
            {G{QStringLiteral("SerieRelacaoEntrega")}, G{QStringLiteral("RelacaoEntrega")}, G{QStringLiteral("Placa")},
             G{QStringLiteral("Motorista")}, G{QStringLiteral("Saida")}});
        l->addWidget(DBGrid_RelacaoDeEntrega, 1);
        QList<G> colunas;
        // Only the first nine columns are shown. The model keeps the others, and textoNaGrade can
        // still read them by name.
        for (const db::ColunaDoModelo &c : ColunasDosRetornosAEstornar().mid(0, 9))
            colunas.append({c.nome});
        DBGrid_Estorno = ui::gradeDeConsulta(TabSheet_Consulta, "DBGrid_Estorno", retornos_, colunas);
        l->addWidget(DBGrid_Estorno, 2);
    }
    // The lists navigator sits in the top bar, after the buttons.
    DBNavigator_RelacaoDeEntrega = new ui::Navegador(DBGrid_RelacaoDeEntrega, this);
    DBNavigator_RelacaoDeEntrega->setObjectName(QStringLiteral("DBNavigator_RelacaoDeEntrega"));
    barra->addWidget(DBNavigator_RelacaoDeEntrega);
    barra->addStretch(1);

    TabSheet_Ficha = new QWidget;
    TabSheet_Ficha->setObjectName(QStringLiteral("TabSheet_Ficha"));
    PageControl_Estorno->addTab(TabSheet_Ficha, QStringLiteral("Dados da Ficha"));
    {
        auto *l = new QVBoxLayout(TabSheet_Ficha);
        // It sits on the second tab but moves the current row of DBGrid_Estorno on the first; that
        // row change calls ConsultarFicha, which refreshes the fields beside it.
        DBNavigator_Retorno = new ui::Navegador(DBGrid_Estorno, TabSheet_Ficha);
        DBNavigator_Retorno->setObjectName(QStringLiteral("DBNavigator_Retorno"));
        l->addWidget(DBNavigator_Retorno, 0, Qt::AlignLeft);
        auto *g = new QGridLayout;
        const QList<QPair<QString, QString>> campos{
            {QStringLiteral("Controle"), QStringLiteral("Controle")},
            {QStringLiteral("Cadastro"), QStringLiteral("Cadastro")},
            {QStringLiteral("Empresa"), QStringLiteral("Empresa")},
            {QStringLiteral("Razão Social"), QStringLiteral("RazaoSocial")},
            {QStringLiteral("Usuário"), QStringLiteral("Usuario")},
            {QStringLiteral("Nome"), QStringLiteral("Nome")},
            {QStringLiteral("Página"), QStringLiteral("Pagina")},
            {QStringLiteral("Referência"), QStringLiteral("MesReferencia")},
            {QStringLiteral("Ordem"), QStringLiteral("Ordem")},
            {QStringLiteral("Período"), QStringLiteral("CodigoDoPeriodo")},
            {QStringLiteral("Nome da Cesta"), QStringLiteral("NomeDaCesta")},
            {QStringLiteral("Data entrega inicial"), QStringLiteral("DataEntregaInicial")},
            {QStringLiteral("Data final"), QStringLiteral("DataEntregaFinal")},
            {QStringLiteral("Entrega"), QStringLiteral("Entrega")},
            {QStringLiteral("Série Roteiro"), QStringLiteral("SerieRomaneio")},
            {QStringLiteral("Roteiro"), QStringLiteral("Romaneio")},
            {QStringLiteral("Série RE"), QStringLiteral("SerieRelacaoEntrega")},
            {QStringLiteral("Relação Entrega"), QStringLiteral("RelacaoEntrega")},
            {QStringLiteral("Ocorrência Pendente"), QStringLiteral("OcorrenciaPendente")},
            {QStringLiteral("Login"), QStringLiteral("Login")},
            {QStringLiteral("Impresso"), QStringLiteral("Impresso")},
            {QStringLiteral("Vias impressa"), QStringLiteral("QuantidadeDeImpressao")},
            {QStringLiteral("Placa"), QStringLiteral("Placa")},
            {QStringLiteral("Motorista"), QStringLiteral("Motorista")}};
        int i = 0;
        for (const auto &[titulo, coluna] : campos) {
            auto *campo = ui::campoDeTexto(TabSheet_Ficha, ("DBEdit_" + coluna).toLatin1().constData(), true);
            // Three label and field pairs per row: item 7, "Referência", goes to row 2 with its
            // label in column 2 and its field in column 3. The 24 items fill eight rows.
            g->addWidget(new QLabel(titulo, TabSheet_Ficha), i / 3, (i % 3) * 2);
            g->addWidget(campo, i / 3, (i % 3) * 2 + 1);
            if (coluna == QLatin1String("Placa"))
                campos_->placa = campo;
            else if (coluna == QLatin1String("Motorista"))
                campos_->motorista = campo;
            else
                campos_->daFicha.insert(coluna, campo);
            ++i;
        }
        for (int c : {1, 3, 5})
            g->setColumnStretch(c, 1);
        l->addLayout(g);
        l->addStretch(1);
    }

    auto *rodape = new QHBoxLayout;
    ComboBox_Consulta = new QComboBox(this);
    ComboBox_Consulta->setObjectName(QStringLiteral("ComboBox_Consulta"));
    ComboBox_Consulta->addItems({VisaoNaoEstornado, VisaoFicha, VisaoRelacao});
    auto *opcoes = new QLabel(QStringLiteral("Opções"), this);
    opcoes->setBuddy(ComboBox_Consulta);
    Label_Rf = new QLabel(this);
    Label_Rf->setObjectName(QStringLiteral("Label_Rf"));
    MaskEdit_Controle = ui::campoDeTexto(this, "MaskEdit_Controle");
    Label_Rf->setBuddy(MaskEdit_Controle);
    rodape->addWidget(opcoes);
    rodape->addWidget(ComboBox_Consulta);
    rodape->addWidget(Label_Rf);
    rodape->addWidget(MaskEdit_Controle);
    rodape->addStretch(1);
    layout->addLayout(rodape);
    Label_Rf->hide();
    MaskEdit_Controle->hide();

    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton_Gravar, &QPushButton::clicked, this, &TForm_Estorno::SpeedButton_GravarClick);
    // activated fires on the operator's choice even when the entry is unchanged, so picking "Não
    // Estornado" again rereads the lists.
    connect(ComboBox_Consulta, &QComboBox::activated, this, &TForm_Estorno::ComboBox_ConsultaChange);
    // Connected only after the tabs were added, because adding the first one already emits
    // currentChanged, and the handler uses widgets created further down.
    connect(PageControl_Estorno, &QTabWidget::currentChanged, this, &TForm_Estorno::PageControl_EstornoChange);
    // Both connections hang on the grids' present selection models. Giving a grid another model
    // later would replace its selection model and silently cut the chain.
    connect(DBGrid_RelacaoDeEntrega->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm_Estorno::relacaoAtualMudou);
    connect(DBGrid_Estorno->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        DBNavigator_Retorno->atualizar();
        ConsultarFicha();
    });
    saida_.aoSair(MaskEdit_Controle, [this] { MaskEdit_ControleExit(); });
    SpeedButton_Gravar->setEnabled(false);
    DBNavigator_RelacaoDeEntrega->atualizar();
    DBNavigator_Retorno->atualizar();
    resize(900, 520);
}

// Defined here because Campos is complete only in this file, and deleting it through campos_ needs
// the full type.
TForm_Estorno::~TForm_Estorno() = default;

void TForm_Estorno::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The lists are read once the window is on screen, so a message about
    // them shows over it. Later activations keep what the operator chose.
    if (mostrada_)
        return;
    // Set before loading, since the load may open a message and a show event arriving meanwhile
    // must not start a second one.
    mostrada_ = true;
    PageControl_Estorno->setCurrentWidget(TabSheet_Consulta);
    AtualizarConsulta();
}

QString TForm_Estorno::textoDaRelacao(const QString &coluna) const
{
    return textoNaGrade(DBGrid_RelacaoDeEntrega, relacoes_, coluna);
}

QString TForm_Estorno::textoDoRetorno(const QString &coluna) const
{
    return textoNaGrade(DBGrid_Estorno, retornos_, coluna);
}

void TForm_Estorno::fecharRelacoes()
{
    relacoes_->definirLinhas({});
    retornos_->definirLinhas({});
    // Called by hand so that the refresh does not depend on a signal from the emptied grid. With
    // no current relation it turns the reversal button off and blanks the record fields.
    relacaoAtualMudou();
}

void TForm_Estorno::AtualizarConsulta()
{
    CarregarRelacoesAEstornar(sessao_.banco(), filtro_, *relacoes_);
    // When there is a first row, making it current has already run relacaoAtualMudou through the
    // signal; only an empty list needs the direct call.
    if (!irParaPrimeira(DBGrid_RelacaoDeEntrega))
        relacaoAtualMudou();
    // retornos_ now holds the returns of the first relation. If there are none, both lists are
    // closed and the message depends on the filter: one text for the full list, another for a
    // search by number.
    if (retornos_->rowCount() > 0)
        return;
    fecharRelacoes();
    sessao_.dialogos().mensagem(filtro_.tipo == FiltroDeEstornos::Todas ? MensagemNenhumaRelacaoAEstornar
                                                                         : MensagemSemEstornosDaRelacao);
}

void TForm_Estorno::relacaoAtualMudou()
{
    const QString numero = textoDaRelacao(QStringLiteral("RelacaoEntrega"));
    if (numero.isEmpty())
        retornos_->definirLinhas({});
    else
        CarregarRetornosAEstornar(sessao_.banco(), textoDaRelacao(QStringLiteral("SerieRelacaoEntrega")), numero,
                                  *retornos_);
    // Selecting the first return runs ConsultarFicha through the row-change signal. Without a
    // return that signal may not come, so the last lines call it directly; otherwise the fields
    // would keep the previous record.
    const bool comRetornos = irParaPrimeira(DBGrid_Estorno);
    // The second condition matters because this can run while the other tab is in front, where
    // reversing is not offered.
    SpeedButton_Gravar->setEnabled(retornos_->rowCount() > 0
                                   && PageControl_Estorno->currentWidget() == TabSheet_Consulta);
    DBNavigator_RelacaoDeEntrega->atualizar();
    DBNavigator_Retorno->atualizar();
    if (!comRetornos)
        ConsultarFicha();
}

void TForm_Estorno::ConsultarFicha()
{
    const QString controle = textoDoRetorno(QStringLiteral("Controle"));
    // An empty number skips the query. In that case, and when the record is not found, the model
    // is emptied so that the loop below blanks the fields instead of leaving old values.
    if (controle.isEmpty() || !CarregarFichaPeloControle(sessao_.banco(), controle, *ficha_))
        ficha_->definirLinhas({});
    for (auto i = campos_->daFicha.cbegin(); i != campos_->daFicha.cend(); ++i) {
        const int c = ficha_->coluna(i.key());
        // A key that matches no column gives a negative index and an empty field rather than a
        // wrong value.
        i.value()->setText(ficha_->rowCount() > 0 && c >= 0 ? ficha_->index(0, c).data().toString() : QString());
    }
    campos_->placa->setText(textoDaRelacao(QStringLiteral("Placa")));
    campos_->motorista->setText(textoDaRelacao(QStringLiteral("Motorista")));
}

void TForm_Estorno::ComboBox_ConsultaChange()
{
    const QString visao = ComboBox_Consulta->currentText();
    if (visao == VisaoNaoEstornado) {
        MaskEdit_Controle->clear();
        MaskEdit_Controle->hide();
        Label_Rf->hide();
        // The default filter brings back the full list at once. The two other views only prepare
        // the number field, and the lists keep their present content until that field is left.
        filtro_ = {};
        AtualizarConsulta();
        return;
    }
    const bool ficha = visao == VisaoFicha;
    Label_Rf->setText(ficha ? VisaoFicha : VisaoRelacao);
    // Twelve digits for a record and six for a relation, the same widths MaskEdit_ControleExit
    // uses; change them together.
    ui::aplicarMascara(*MaskEdit_Controle, ficha ? QStringLiteral("999999999999") : QStringLiteral("999999"));
    MaskEdit_Controle->clear();
    Label_Rf->show();
    MaskEdit_Controle->show();
    MaskEdit_Controle->setEnabled(true);
    saida_.focar(MaskEdit_Controle);
}

void TForm_Estorno::MaskEdit_ControleExit()
{
    const bool ficha = ComboBox_Consulta->currentText() == VisaoFicha;
    QString texto = ui::textoComMascara(*MaskEdit_Controle);
    // Blanks inside the number go as well, so "12 34" is read as 1234.
    texto.remove(QLatin1Char(' '));
    QString numero;
    try {
        // An empty field counts as "0". Text that cannot be converted ends the handler with the
        // filter and the lists as they were.
        numero = IncrementaComZeros(texto.isEmpty() ? QStringLiteral("0") : texto, 0, ficha ? 12 : 6);
    } catch (const ErroDeConversao &) {
        return;
    }
    MaskEdit_Controle->setText(numero);
    // A result made only of zeros, such as "000000", means no number was given: it stays in the
    // field but starts no search. An empty result stops here too, since both counts are then 0.
    if (numero.count(QLatin1Char('0')) == numero.size())
        return;
    // The filter is kept, so the reload after a reversal repeats this same search.
    filtro_ = {ficha ? FiltroDeEstornos::PorFicha : FiltroDeEstornos::PorRelacao, numero};
    AtualizarConsulta();
}

void TForm_Estorno::PageControl_EstornoChange()
{
    const bool consulta = PageControl_Estorno->currentWidget() == TabSheet_Consulta;
    const QString visao = ComboBox_Consulta->currentText();
    // Reversing, changing relation and changing the filter are limited to the list tab, so the
    // relation cannot be switched from here while its record is on view. The returns navigator
    // stays usable on the record tab.
    SpeedButton_Gravar->setEnabled(consulta && retornos_->rowCount() > 0);
    DBNavigator_RelacaoDeEntrega->setEnabled(consulta);
    DBNavigator_RelacaoDeEntrega->atualizar();
    ComboBox_Consulta->setEnabled(consulta);
    MaskEdit_Controle->setEnabled(consulta && visao != VisaoNaoEstornado);
    ConsultarFicha();
}

// Holds still the widgets that could change the current relation or close the window during the
// reversal. SpeedButton_Gravar is not included, because its state afterwards depends on the
// outcome and the caller sets it.
void TForm_Estorno::emEstorno(bool sim)
{
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid_RelacaoDeEntrega, DBGrid_Estorno, MaskEdit_Controle,
                                                       ComboBox_Consulta, SpeedButton_Sair,
                                                       DBNavigator_RelacaoDeEntrega})
        w->setEnabled(!sim);
    DBNavigator_RelacaoDeEntrega->atualizar();
}

void TForm_Estorno::SpeedButton_GravarClick()
{
    // Series and number are taken before the confirmation, so the relation reversed is the one
    // that was current when the button was pressed. The selected return plays no part: the
    // reversal covers the whole relation.
    const QString serie = textoDaRelacao(QStringLiteral("SerieRelacaoEntrega"));
    const QString numero = textoDaRelacao(QStringLiteral("RelacaoEntrega"));
    if (numero.isEmpty() || !sessao_.dialogos().confirma(QStringLiteral("Confirma Estorno desta Relação de Entrega?")))
        return;
    emEstorno(true);
    try {
        EstornarRelacaoDeEntrega(sessao_.banco(), sessao_.usuario().login, sessao_.relogio().hoje(), serie, numero);
    } catch (const Recusa &recusa) {
        // The window is usable again before the message appears, and the button comes back on so
        // that the operator can retry once the cause is settled.
        emEstorno(false);
        SpeedButton_Gravar->setEnabled(true);
        sessao_.dialogos().mensagem(recusa.mensagem());
        return;
    }
    emEstorno(false);
    // Off until the reload, where relacaoAtualMudou turns it on again if the newly current
    // relation has returns.
    SpeedButton_Gravar->setEnabled(false);
    sessao_.dialogos().mensagem(MensagemRelacaoEstornada(numero));
    AtualizarConsulta();
}

}  // namespace ktrm
