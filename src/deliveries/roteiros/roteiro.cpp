/*
 * A two-tab window that shows one route at a time, one tab to look it up and one to change it. The
 * records live twice, in fichas_ and as rows of modelo_, and lerRoteiro refills both together so
 * that a grid row can be used as an index into fichas_. Adding, removing and freeing records go
 * straight to the database, and the route is then read again instead of being patched on screen.
 * The flags aberto_ and novoSemFichas_, with the current row, decide in habilitar which buttons
 * work.
 */
#include "roteiro.h"

#include "folha_do_roteiro.h"
#include "platform/db/banco.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

// Builds both tabs, then joins their grids, then connects the signals. The connections come last
// because they need the finished widgets and the selection model that both grids end up sharing.
TForm_Roteiro::TForm_Roteiro(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_Roteiro"));
    setWindowTitle(QStringLiteral("Roteiro"));
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    SpeedButton_Novo = ui::botaoDaBarra(this, barra, "SpeedButton_Novo", QStringLiteral("&Novo"));
    SpeedButton_Novo->setToolTip(QStringLiteral("Novo roteiro"));
    SpeedButton_ExcluirRoteiro = ui::botaoDaBarra(this, barra, "SpeedButton_ExcluirRoteiro", QStringLiteral("&Excluir"));
    SpeedButton_ExcluirRoteiro->setToolTip(QStringLiteral("Exclusão do roteiro"));
    SpeedButton_CancelarUsuario = ui::botaoDaBarra(this, barra, "SpeedButton_CancelarUsuario", QStringLiteral("&Cancelar"));
    SpeedButton_CancelarUsuario->setToolTip(QStringLiteral("Retira o usuário do roteiro"));
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("&Imprimir"));
    barra->addStretch(1);
    SpeedButton_Sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    layout->addLayout(barra);

    // The four columns follow the order in which lerRoteiro lists the fields of each record;
    // change one and the other must follow.
    modelo_ = new QStandardItemModel(0, 4, this);
    modelo_->setHorizontalHeaderLabels({QStringLiteral("Razão Social"), QStringLiteral("Registro"), QStringLiteral("Nome"),
                                        QStringLiteral("Mês Referência")});

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheet_Consultar = new QWidget;
    TabSheet_Consultar->setObjectName(QStringLiteral("TabSheet_Consultar"));
    {
        auto *v = new QVBoxLayout(TabSheet_Consultar);
        auto *h = new QHBoxLayout;
        Edit_Numero = ui::campoDeTexto(TabSheet_Consultar, "Edit_Numero");
        ui::limitarCaracteres(Edit_Numero, 6);
        auto *rotulo = new QLabel(QStringLiteral("Roteiro"), TabSheet_Consultar);
        rotulo->setBuddy(Edit_Numero);
        h->addWidget(rotulo);
        h->addWidget(Edit_Numero);
        BitBtn_Abrir = new QPushButton(QStringLiteral("&Abrir"), TabSheet_Consultar);
        BitBtn_Abrir->setObjectName(QStringLiteral("BitBtn_Abrir"));
        h->addWidget(BitBtn_Abrir);
        h->addStretch(1);
        v->addLayout(h);
        DBGrid_Consulta = ui::gradeDeConsulta(TabSheet_Consultar, "DBGrid_Consulta", modelo_);
        v->addWidget(DBGrid_Consulta);
        v->addWidget(new ui::Navegador(DBGrid_Consulta, TabSheet_Consultar));
    }
    PageControl->addTab(TabSheet_Consultar, QStringLiteral("Consultar Roteiro"));
    TabSheet_Manutencao = new QWidget;
    TabSheet_Manutencao->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    {
        auto *v = new QVBoxLayout(TabSheet_Manutencao);
        auto *g = new QGridLayout;
        DBEdit_Roteiro = ui::campoDeTexto(TabSheet_Manutencao, "DBEdit_Roteiro", true);
        g->addWidget(new QLabel(QStringLiteral("Roteiro"), TabSheet_Manutencao), 0, 0);
        g->addWidget(DBEdit_Roteiro, 0, 1);
        ComboBox_Selecao = new QComboBox(TabSheet_Manutencao);
        ComboBox_Selecao->setObjectName(QStringLiteral("ComboBox_Selecao"));
        // The order counts: BitBtn_IncluirClick takes index 1 as the bar code search and any other
        // index as the record number.
        ComboBox_Selecao->addItems({QStringLiteral("Ficha"), QStringLiteral("Codigo Barra")});
        g->addWidget(ComboBox_Selecao, 1, 0);
        MaskEdit_Ficha = ui::campoDeTexto(TabSheet_Manutencao, "MaskEdit_Ficha");
        // Twelve is also the width to which MaskEdit_FichaExit fills a number with zeros.
        ui::limitarCaracteres(MaskEdit_Ficha, 12);
        g->addWidget(MaskEdit_Ficha, 1, 1);
        BitBtn_Incluir = new QPushButton(QStringLiteral("&Incluir"), TabSheet_Manutencao);
        BitBtn_Incluir->setObjectName(QStringLiteral("BitBtn_Incluir"));
        g->addWidget(BitBtn_Incluir, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Fichas"), TabSheet_Manutencao), 0, 3);
        RxCalcEdit_Fichas = ui::campoDeTexto(TabSheet_Manutencao, "RxCalcEdit_Fichas", true);
        g->addWidget(RxCalcEdit_Fichas, 0, 4);
        CheckBox_Sintetico = new QCheckBox(QStringLiteral("Imprimir Sintético"), TabSheet_Manutencao);
        CheckBox_Sintetico->setObjectName(QStringLiteral("CheckBox_Sintetico"));
        g->addWidget(CheckBox_Sintetico, 1, 3, 1, 2);
        g->setColumnStretch(5, 1);
        v->addLayout(g);
        DBGrid_Manutencao = ui::gradeDeConsulta(TabSheet_Manutencao, "DBGrid_Manutencao", modelo_);
        v->addWidget(DBGrid_Manutencao);
    }
    PageControl->addTab(TabSheet_Manutencao, QStringLiteral("Manutenção de Roteiro"));
    layout->addWidget(PageControl);
    // One current record for both grids.
    DBGrid_Manutencao->setModel(DBGrid_Consulta->model());
    // Must come after setModel, which gives the view a fresh selection model of its own, and Qt
    // accepts a shared one only for the same model. Sharing it lets linhaAtual ask DBGrid_Consulta
    // alone, even when the row was picked in the maintenance grid.
    DBGrid_Manutencao->setSelectionModel(DBGrid_Consulta->selectionModel());
    ui::aplicarLarguras(DBGrid_Manutencao);

    connect(SpeedButton_Novo, &QPushButton::clicked, this, &TForm_Roteiro::SpeedButton_NovoClick);
    connect(SpeedButton_ExcluirRoteiro, &QPushButton::clicked, this, &TForm_Roteiro::SpeedButton_ExcluirRoteiroClick);
    connect(SpeedButton_CancelarUsuario, &QPushButton::clicked, this, &TForm_Roteiro::SpeedButton_CancelarUsuarioClick);
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, &TForm_Roteiro::SpeedButton_ImprimirClick);
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn_Abrir, &QPushButton::clicked, this, &TForm_Roteiro::BitBtn_AbrirClick);
    connect(BitBtn_Incluir, &QPushButton::clicked, this, &TForm_Roteiro::BitBtn_IncluirClick);
    // Whether a record can be taken off depends on the row, so each move of the current row
    // reevaluates the buttons.
    connect(DBGrid_Consulta->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { habilitar(); });
    saidaDeCampo_.aoSair(Edit_Numero, [this] { Edit_NumeroExit(); });
    saidaDeCampo_.aoSair(MaskEdit_Ficha, [this] { MaskEdit_FichaExit(); });
    // textEdited fires for the user's typing but not for setText or clear, so filling the number
    // with zeros does not forget the refusal.
    connect(MaskEdit_Ficha, &QLineEdit::textEdited, this, [this] { recusada_.clear(); });
    PageControl->setCurrentWidget(TabSheet_Consultar);
    habilitar();
}

// Every showing starts again with the search by record number and the focus on the route number;
// the records already read stay.
void TForm_Roteiro::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Only a window hosted in an MDI frame is moved; under any other parent the cast gives null.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(54, 25);
    ComboBox_Selecao->setCurrentIndex(0);
    saidaDeCampo_.focar(Edit_Numero);
}

int TForm_Roteiro::linhaAtual() const { return ui::linhaAtual(DBGrid_Consulta); }

void TForm_Roteiro::habilitar()
{
    // A new route is closed until its first record comes in.
    SpeedButton_Novo->setEnabled(!novoSemFichas_);
    // Printing and freeing need a route with records; a new number without any has nothing to
    // print or free.
    const bool comFichas = aberto_ && !fichas_.isEmpty();
    SpeedButton_ExcluirRoteiro->setEnabled(comFichas);
    SpeedButton_Imprimir->setEnabled(comFichas);
    const int l = linhaAtual();
    // The range test matters while lerRoteiro swaps routes: with row 7 still current and only 3
    // new records, the index would run past fichas_. A record already on a delivery list cannot
    // leave the route.
    SpeedButton_CancelarUsuario->setEnabled(comFichas && l >= 0 && l < fichas_.size()
                                            && fichas_[l].relacaoEntrega.isEmpty());
}

bool TForm_Roteiro::lerRoteiro(const QString &numero)
{
    // Read before anything on screen changes, so a database error leaves the previous records in
    // place. Removing the rows below may move the current row and run habilitar, which already
    // sees the new list.
    fichas_ = FichasDoRoteiro(sessao_.banco(), numero);
    modelo_->removeRows(0, modelo_->rowCount());
    for (const FichaDoRoteiro &f : fichas_) {
        QList<QStandardItem *> linha;
        for (const QString &t : {f.razaoSocial, f.registro, f.nome, f.mesReferencia})
            linha << new QStandardItem(t);
        modelo_->appendRow(linha);
    }
    aberto_ = !fichas_.isEmpty();
    // A new route stops being new once a reading finds its first record; a reading that finds none
    // leaves the flag as it was.
    novoSemFichas_ = novoSemFichas_ && !aberto_;
    // Kept after both flags, because it ends in habilitar, which reads them.
    ContarFichas();
    return aberto_;
}

void TForm_Roteiro::ContarFichas()
{
    RxCalcEdit_Fichas->setText(QString::number(fichas_.size()));
    if (!fichas_.isEmpty())
        DBGrid_Consulta->selectionModel()->setCurrentIndex(DBGrid_Consulta->model()->index(0, 0),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Called directly because an empty route selects no row, and then no row change would update
    // the buttons.
    habilitar();
}

// Empties the screen and takes a new number. "Novo" stays disabled until a first record is added
// or another route is opened, so numbers are not taken one after another for empty routes.
void TForm_Roteiro::SpeedButton_NovoClick()
{
    PageControl->setCurrentWidget(TabSheet_Manutencao);
    fichas_.clear();
    modelo_->removeRows(0, modelo_->rowCount());
    aberto_ = false;
    novoSemFichas_ = true;
    const QString numero = NovoRoteiro(sessao_.banco());
    DBEdit_Roteiro->setText(numero);
    Edit_Numero->setText(numero);
    ContarFichas();
    saidaDeCampo_.focar(MaskEdit_Ficha);
}

// An empty field is left in silence, so the user can pass through it without being told that the
// route was not found.
void TForm_Roteiro::Edit_NumeroExit()
{
    if (!Edit_Numero->text().trimmed().isEmpty())
        BitBtn_AbrirClick();
}

void TForm_Roteiro::BitBtn_AbrirClick()
{
    const QString numero = NumeroDoRoteiro(Edit_Numero->text());
    novoSemFichas_ = false;
    // A text that is no number is refused without a query, since the empty result stops the test
    // before lerRoteiro.
    if (numero.isEmpty() || !lerRoteiro(numero)) {
        sessao_.dialogos().recusar(Edit_Numero, MensagemRoteiroNaoEncontrado);
        return;
    }
    // Reached only with records found. DBEdit_Roteiro names the route that later additions and
    // removals act on, so it changes only here and in SpeedButton_NovoClick.
    Edit_Numero->setText(numero);
    DBEdit_Roteiro->setText(numero);
}

void TForm_Roteiro::MaskEdit_FichaExit()
{
    const QString texto = MaskEdit_Ficha->text().trimmed();
    // A refused number is said once: leaving it again (Shift+Tab to the
    // search choice) neither refuses it anew nor keeps the focus.
    if (texto.isEmpty() || MaskEdit_Ficha->text() == recusada_)
        return;
    // Numbers shorter than 12 digits get leading zeros: "4521" gains 8 and becomes "000000004521".
    // Longer numbers and texts that are not numbers go on as typed.
    bool numero = false;
    texto.toLongLong(&numero);
    if (numero && texto.size() < 12)
        MaskEdit_Ficha->setText(QString(12 - texto.size(), QLatin1Char('0')) + texto);
    BitBtn_IncluirClick();
}

void TForm_Roteiro::BitBtn_IncluirClick()
{
    const QString roteiro = DBEdit_Roteiro->text().trimmed();
    if (roteiro.isEmpty() || MaskEdit_Ficha->text().trimmed().isEmpty())
        return;
    const BuscaNoRoteiro busca = ComboBox_Selecao->currentIndex() == 1 ? BuscaNoRoteiro::CodigoBarra : BuscaNoRoteiro::Ficha;
    // Only a refusal by the rules is handled here, keeping the text in the field; a database error
    // passes on to the caller.
    try {
        IncluirFichaNoRoteiro(sessao_.banco(), sessao_.usuario().login, roteiro, MaskEdit_Ficha->text(), busca);
    } catch (const Recusa &r) {
        // Taken from the field as it now stands, zeros included, because MaskEdit_FichaExit
        // compares it with the field's whole text.
        recusada_ = MaskEdit_Ficha->text();
        // The next number typed or read replaces the refused one.
        sessao_.dialogos().recusar(MaskEdit_Ficha, r.mensagem());
        return;
    }
    // Reading the route again puts the new record at its place in the name order and ends the
    // new-route state.
    lerRoteiro(roteiro);
    MaskEdit_Ficha->clear();
    saidaDeCampo_.focar(MaskEdit_Ficha);
}

void TForm_Roteiro::SpeedButton_CancelarUsuarioClick()
{
    const int l = linhaAtual();
    if (l < 0 || l >= fichas_.size())
        return;
    const QString roteiro = DBEdit_Roteiro->text().trimmed();
    // The rule is applied again in the database: if the record went onto a delivery list
    // meanwhile, it stays, and the reading below shows it there.
    RetirarFichaDoRoteiro(sessao_.banco(), roteiro, fichas_[l].controle);
    lerRoteiro(roteiro);
}

void TForm_Roteiro::SpeedButton_ExcluirRoteiroClick()
{
    const QString roteiro = DBEdit_Roteiro->text().trimmed();
    if (roteiro.isEmpty())
        return;
    // Frees only the records on no delivery list, so the route may keep some; the reading shows
    // what is left and disables the buttons when nothing is.
    ExcluirRoteiro(sessao_.banco(), roteiro);
    lerRoteiro(roteiro);
}

void TForm_Roteiro::SpeedButton_ImprimirClick()
{
    const QString numero = Edit_Numero->text().left(6);
    // Loaded afresh instead of taken from fichas_, since the sheet also needs the counts per
    // period and per company.
    const DadosDaFolhaDoRoteiro dados = CarregarFolhaDoRoteiro(sessao_.banco(), NumeroDoRoteiro(numero));
    const QDate hoje = sessao_.relogio().hoje();
    const bool sintetico = CheckBox_Sintetico->isChecked();
    // The lambda holds the local values by reference, so it is valid only until this method
    // returns.
    print::printReport(sessao_.impressao(), ConfiguracaoDaFolhaDoRoteiro(),
                       [&](print::TextReport &r) { ComporFolhaDoRoteiro(r, dados, numero, hoje, sintetico); });
}

}  // namespace ktrm
