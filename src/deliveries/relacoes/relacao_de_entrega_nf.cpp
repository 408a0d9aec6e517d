#include "relacao_de_entrega_nf.h"

#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/relacao_de_entrega_impressao.h"
#include "deliveries/relacoes/verificacao_de_veiculo.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "senha.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace relacao_nf {

// The in-place editor of the invoice column. Enter and the arrow keys move
// to another record, which saves the row; leaving the grid saves it too.
class EdicaoDaNota final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::function<void(int linha, const QString &texto)> aoGravar;
    std::function<void(QWidget *editor, const QString &texto, int passo)> aoMover;

    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(pai);
        editor->setObjectName(QStringLiteral("InplaceEdit_NotaFiscal"));
        // The grid's own keys: the application's Enter-as-Tab does not take them.
        editor->setProperty("classeDeNavegacao", QStringLiteral("TInplaceEdit"));
        ui::limitarCaracteres(editor, 8);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override
    {
        static_cast<QLineEdit *>(editor)->setText(indice.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &indice) const override
    {
        if (aoGravar)
            aoGravar(indice.row(), static_cast<QLineEdit *>(editor)->text());
    }
    // Closes the editor without writing what it holds.
    void fechar(QWidget *editor) { emit closeEditor(editor, QAbstractItemDelegate::NoHint); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *editor = qobject_cast<QLineEdit *>(objeto);
        if (editor && evento->type() == QEvent::KeyPress && aoMover) {
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            const int passo = tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down ? 1
                              : tecla == Qt::Key_Up                                                        ? -1
                                                                                                           : 0;
            if (passo != 0) {
                aoMover(editor, editor->text(), passo);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }
};

}  // namespace relacao_nf

namespace {

const QString Aberta = QStringLiteral("Aberta");
// The one column the operator types in.
const QColor CorDaNota(255, 255, 192);

QString emData(const QDateTime &d) { return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QStandardItem *celula(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QStandardItem(texto);
    item->setEditable(false);
    item->setTextAlignment(alinhamento);
    return item;
}

}  // namespace

TForm_RelacaoDeEntregaNf::TForm_RelacaoDeEntregaNf(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , pedidoDeSenha_(std::make_unique<TForm_Senha>(this))
    , impressao_(new TForm_RelacaoDeEntregaImpressao(sessao, this))
{
    setObjectName(QStringLiteral("Form_RelacaoDeEntregaNf"));
    setWindowTitle(QStringLiteral("Relação de Entregas"));
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("Impressão"));
    SpeedButton_Imprimir->setToolTip(QStringLiteral("Imprimir Relação de Entrega"));
    CheckBox_Sintetico = new QCheckBox(QStringLiteral("Sintético"), this);
    CheckBox_Sintetico->setObjectName(QStringLiteral("CheckBox_Sintetico"));
    barra->addWidget(CheckBox_Sintetico);
    barra->addStretch(1);
    SpeedButton2 = ui::botaoDaBarra(this, barra, "SpeedButton2", QStringLiteral("Sair"));
    layout->addLayout(barra);

    modeloDasRelacoes_ = new QStandardItemModel(0, 5, this);
    modeloDasRelacoes_->setHorizontalHeaderLabels({QStringLiteral("RelacaoEntrega"), QStringLiteral("Placa"),
                                                   QStringLiteral("Emissao"), QStringLiteral("Saida"),
                                                   QStringLiteral("Motorista")});
    modeloDasFichas_ = new QStandardItemModel(0, 5, this);
    modeloDasFichas_->setHorizontalHeaderLabels({QStringLiteral("Ficha"), QStringLiteral("Nome"),
                                                 QStringLiteral("Entrega"), QStringLiteral("Tipo de Baixa"),
                                                 QStringLiteral("Nota Fiscal")});

    PageControl_Entrega = new QTabWidget(this);
    PageControl_Entrega->setObjectName(QStringLiteral("PageControl_Entrega"));

    TabSheet_Consultar = new QWidget;
    TabSheet_Consultar->setObjectName(QStringLiteral("TabSheet_Consultar"));
    {
        auto *v = new QVBoxLayout(TabSheet_Consultar);
        auto *h = new QHBoxLayout;
        ComboBox_Acesso = new QComboBox(TabSheet_Consultar);
        ComboBox_Acesso->setObjectName(QStringLiteral("ComboBox_Acesso"));
        ComboBox_Acesso->addItems({QStringLiteral("Relacao de Entrega"), QStringLiteral("Data")});
        h->addWidget(ComboBox_Acesso);
        Label_Descricao = new QLabel(QStringLiteral("Relação de Entrega"), TabSheet_Consultar);
        Label_Descricao->setObjectName(QStringLiteral("Label_Descricao"));
        h->addWidget(Label_Descricao);
        MaskEdit_RelacaoEntrega = ui::campoDeTexto(TabSheet_Consultar, "MaskEdit_RelacaoEntrega");
        MaskEdit_RelacaoEntrega->setInputMask(QStringLiteral("000000;_"));
        h->addWidget(MaskEdit_RelacaoEntrega);
        DateTimePicker_Data = new QDateEdit(TabSheet_Consultar);
        DateTimePicker_Data->setObjectName(QStringLiteral("DateTimePicker_Data"));
        DateTimePicker_Data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        DateTimePicker_Data->setCalendarPopup(true);
        DateTimePicker_Data->setDate(sessao_.relogio().hoje());
        DateTimePicker_Data->hide();
        h->addWidget(DateTimePicker_Data);
        SpeedButton_Ok = new QPushButton(QStringLiteral("Ok"), TabSheet_Consultar);
        SpeedButton_Ok->setObjectName(QStringLiteral("SpeedButton_Ok"));
        h->addWidget(SpeedButton_Ok);
        h->addStretch(1);
        v->addLayout(h);
        DBGrid_Usuario = ui::gradeDeConsulta(TabSheet_Consultar, "DBGrid_Usuario", modeloDasRelacoes_);
        v->addWidget(DBGrid_Usuario);
    }
    PageControl_Entrega->addTab(TabSheet_Consultar, QStringLiteral("Consultar relação de entrega"));

    TabSheet_Manutencao = new QWidget;
    TabSheet_Manutencao->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    {
        auto *v = new QVBoxLayout(TabSheet_Manutencao);
        auto *nav = new QHBoxLayout;
        // Moves through the lists found; leaving a list saves its pending head edit.
        DBNavigator1 = new ui::Navegador(DBGrid_Usuario, TabSheet_Manutencao);
        DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
        nav->addWidget(DBNavigator1);
        nav->addStretch(1);
        v->addLayout(nav);

        auto *g = new QGridLayout;
        const auto campo = [&](int linha, int coluna, const QString &rotulo, const char *nome, bool somenteLeitura,
                               int colunas = 1) {
            auto *c = ui::campoDeTexto(TabSheet_Manutencao, nome, somenteLeitura);
            auto *l = new QLabel(rotulo, TabSheet_Manutencao);
            l->setBuddy(c);
            g->addWidget(l, linha, coluna);
            g->addWidget(c, linha, coluna + 1, 1, colunas);
            return c;
        };
        DBEdit6 = campo(0, 0, QStringLiteral("Relação"), "DBEdit6", true);
        DBEdit_Placa = campo(0, 2, QStringLiteral("Placa"), "DBEdit_Placa", false);
        ui::emMaiusculas(DBEdit_Placa);
        ui::limitarCaracteres(DBEdit_Placa, 8);
        DBEdit8 = campo(0, 4, QStringLiteral("Emissão"), "DBEdit8", true);
        DBEdit9 = campo(1, 0, QStringLiteral("Motorista"), "DBEdit9", true, 3);
        ui::limitarCaracteres(DBEdit9, 60);
        DBEdit_Saida = campo(1, 4, QStringLiteral("Saída"), "DBEdit_Saida", false);
        ui::aplicarMascara(*DBEdit_Saida, QStringLiteral("99/99/9999"));
        DBEdit11 = campo(2, 0, QStringLiteral("Observações"), "DBEdit11", false, 5);
        ui::limitarCaracteres(DBEdit11, 255);
        DBEdit1 = campo(3, 0, QStringLiteral("Usuário"), "DBEdit1", true);
        DBEdit7 = campo(3, 2, QStringLiteral("Situação"), "DBEdit7", true);
        DBEdit5 = campo(4, 0, QStringLiteral("Fichas"), "DBEdit5", true);
        DBEdit2 = campo(4, 2, QStringLiteral("Retornos"), "DBEdit2", true);
        DBEdit3 = campo(4, 4, QStringLiteral("A Retornar"), "DBEdit3", true);
        g->setColumnStretch(1, 1);
        v->addLayout(g);

        auto *baixo = new QHBoxLayout;
        auto *fichas = new QVBoxLayout;
        DBGrid2 = ui::gradeDeConsulta(TabSheet_Manutencao, "DBGrid2", modeloDasFichas_);
        DBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                 | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        edicaoDaNota_ = new relacao_nf::EdicaoDaNota(DBGrid2);
        DBGrid2->setItemDelegateForColumn(ColunaNotaFiscal, edicaoDaNota_);
        DBGrid2->installEventFilter(this);
        fichas->addWidget(DBGrid2, 1);
        DBNavigator_Manifesto = new ui::Navegador(DBGrid2, TabSheet_Manutencao);
        DBNavigator_Manifesto->setObjectName(QStringLiteral("DBNavigator_Manifesto"));
        fichas->addWidget(DBNavigator_Manifesto);
        baixo->addLayout(fichas, 1);
        auto *Panel_Pesquisa = new QGroupBox(QStringLiteral("Pesquisar Controle já Lançado na Relação ->"), TabSheet_Manutencao);
        Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
        auto *p = new QVBoxLayout(Panel_Pesquisa);
        RzEdit_Controle = ui::campoDeTexto(Panel_Pesquisa, "RzEdit_Controle");
        ui::emMaiusculas(RzEdit_Controle);
        ui::limitarCaracteres(RzEdit_Controle, 12);
        RzEdit_Controle->setToolTip(QStringLiteral("Digite aqui sua Pesquisa"));
        p->addWidget(RzEdit_Controle);
        p->addWidget(new QLabel(QStringLiteral("Pesquisar por"), Panel_Pesquisa));
        RadioButton_Controle = new QRadioButton(QStringLiteral("Ficha"), Panel_Pesquisa);
        RadioButton_Controle->setObjectName(QStringLiteral("RadioButton_Controle"));
        RadioButton_Controle->setChecked(true);
        RadioButton_Nome = new QRadioButton(QStringLiteral("Nome"), Panel_Pesquisa);
        RadioButton_Nome->setObjectName(QStringLiteral("RadioButton_Nome"));
        p->addWidget(RadioButton_Controle);
        p->addWidget(RadioButton_Nome);
        p->addStretch(1);
        baixo->addWidget(Panel_Pesquisa);
        v->addLayout(baixo, 1);
    }
    PageControl_Entrega->addTab(TabSheet_Manutencao, QStringLiteral("Manutenção relação de entrega"));
    layout->addWidget(PageControl_Entrega);

    edicaoDaNota_->aoGravar = [this](int linha, const QString &texto) { gravarNota(linha, texto); };
    edicaoDaNota_->aoMover = [this](QWidget *editor, const QString &texto, int passo) {
        DBGrid2KeyDown(editor, texto, passo);
    };

    connect(SpeedButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, &TForm_RelacaoDeEntregaNf::SpeedButton_ImprimirClick);
    connect(ComboBox_Acesso, &QComboBox::currentIndexChanged, this, &TForm_RelacaoDeEntregaNf::ComboBox_AcessoChange);
    connect(SpeedButton_Ok, &QPushButton::clicked, this, &TForm_RelacaoDeEntregaNf::SpeedButton_OkClick);
    connect(RzEdit_Controle, &QLineEdit::textChanged, this, &TForm_RelacaoDeEntregaNf::RzEdit_ControleChange);
    connect(RadioButton_Controle, &QRadioButton::clicked, this, &TForm_RelacaoDeEntregaNf::RadioButton_ControleClick);
    connect(RadioButton_Nome, &QRadioButton::clicked, this, &TForm_RelacaoDeEntregaNf::RadioButton_ControleClick);
    connect(PageControl_Entrega, &QTabWidget::currentChanged, this, [this] {
        if (!mostrando_)
            lerFichas();
        habilitar();
    });
    connect(DBGrid_Usuario->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (mostrando_ || !i.isValid() || i.row() == indice_)
                    return;
                // Leaving the list saves its head; a refused save keeps the operator on it.
                if (!gravarPendente())
                    return irPara(indice_);
                irPara(i.row());
            });
    // The navigators follow their grids.
    connect(DBGrid_Usuario->selectionModel(), &QItemSelectionModel::currentChanged, DBNavigator1,
            &ui::Navegador::atualizar);
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, DBNavigator_Manifesto,
            &ui::Navegador::atualizar);
    // A row the operator clicks goes into edit at its invoice number.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        if (movendoNaGrade_ || !i.isValid() || i.column() == ColunaNotaFiscal)
            return;
        QWidget *foco = QApplication::focusWidget();
        if (foco == DBGrid2 || DBGrid2->isAncestorOf(foco))
            QMetaObject::invokeMethod(this, [this] { editarNota(ui::linhaAtual(DBGrid2)); }, Qt::QueuedConnection);
    });
    // Typing in a head field of a shown list edits it.
    for (QLineEdit *c : {DBEdit_Placa, DBEdit_Saida, DBEdit11})
        connect(c, &QLineEdit::textEdited, this, [this] {
            if (!editando_ && !comecarEdicao())
                mostrarCabeca();
        });

    saidaDeCampo_.aoSair(MaskEdit_RelacaoEntrega, [this] { MaskEdit_RelacaoEntregaExit(); });
    saidaDeCampo_.aoSair(DBEdit_Placa, [this] { DBEdit_PlacaExit(); });
    saidaDeCampo_.aoSair(RzEdit_Controle, [this] { RzEdit_ControleExit(); });

    PageControl_Entrega->setCurrentWidget(TabSheet_Consultar);
    mostrarCabeca();
}

TForm_RelacaoDeEntregaNf::~TForm_RelacaoDeEntregaNf()
{
    // An editor still open is closed by the base class, when nothing here is left to write it to.
    edicaoDaNota_->aoGravar = nullptr;
    edicaoDaNota_->aoMover = nullptr;
}

void TForm_RelacaoDeEntregaNf::definirPedidoDeSenha(std::unique_ptr<PedidoDeSenha> pedido)
{
    pedidoDeSenha_ = std::move(pedido);
}

const CabecaDaRelacao *TForm_RelacaoDeEntregaNf::atual() const
{
    return indice_ >= 0 && indice_ < lista_.size() ? &lista_[indice_] : nullptr;
}

Relacao TForm_RelacaoDeEntregaNf::relacaoAtual() const
{
    const CabecaDaRelacao *c = atual();
    return c ? Relacao{c->serie, c->numero} : Relacao{};
}

void TForm_RelacaoDeEntregaNf::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        const QWidget *area = moldura->parentWidget();
        const QSize livre = area ? area->size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const int esquerda = qBound(0, livre.width() - moldura->width(), 57);
        moldura->move(esquerda, 4);
        moldura->resize(moldura->size().boundedTo(livre - QSize(esquerda, 4)));
    }
    if (PageControl_Entrega->currentWidget() == TabSheet_Consultar)
        saidaDeCampo_.focar(MaskEdit_RelacaoEntrega);
}

void TForm_RelacaoDeEntregaNf::closeEvent(QCloseEvent *evento)
{
    // Closing is leaving the list: its head edit is saved, or said why not.
    if (editando_ && !gravarPendente())
        abandonar();
    QWidget::closeEvent(evento);
}

bool TForm_RelacaoDeEntregaNf::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == DBGrid2 && evento->type() == QEvent::FocusIn && !movendoNaGrade_)
        DBGrid2Enter();
    return QWidget::eventFilter(objeto, evento);
}

// Search ------------------------------------------------------------------

void TForm_RelacaoDeEntregaNf::ComboBox_AcessoChange()
{
    const bool porData = ComboBox_Acesso->currentIndex() == 1;
    Label_Descricao->setText(porData ? QStringLiteral("Data") : QStringLiteral("Relação de Entrega"));
    MaskEdit_RelacaoEntrega->setVisible(!porData);
    DateTimePicker_Data->setVisible(porData);
}

void TForm_RelacaoDeEntregaNf::MaskEdit_RelacaoEntregaExit()
{
    const QString texto = MaskEdit_RelacaoEntrega->text().trimmed();
    if (texto.isEmpty())
        return;
    MaskEdit_RelacaoEntrega->setText(IncrementaComZeros(texto, 0, 6));
    SpeedButton_OkClick();
}

void TForm_RelacaoDeEntregaNf::SpeedButton_OkClick()
{
    if (!gravarPendente())
        return;
    const bool porData = ComboBox_Acesso->currentIndex() == 1;
    lista_ = porData ? BuscarRelacaoPorData(sessao_.banco(), DateTimePicker_Data->date())
                     : BuscarRelacaoPorNumero(sessao_.banco(), MaskEdit_RelacaoEntrega->text());
    {
        QScopedValueRollback mostrando(mostrando_, true);
        modeloDasRelacoes_->removeRows(0, modeloDasRelacoes_->rowCount());
        for (const CabecaDaRelacao &c : lista_)
            modeloDasRelacoes_->appendRow({new QStandardItem(c.numero), new QStandardItem(c.placa),
                                           new QStandardItem(emData(c.emissao)), new QStandardItem(emData(c.saida)),
                                           new QStandardItem(c.motorista)});
    }
    if (lista_.isEmpty()) {
        indice_ = -1;
        mostrarCabeca();
        sessao_.dialogos().mensagem(MensagemRelacaoNaoEncontrada);
        saidaDeCampo_.focar(porData ? static_cast<QWidget *>(DateTimePicker_Data) : MaskEdit_RelacaoEntrega);
        return;
    }
    irPara(0);
}

void TForm_RelacaoDeEntregaNf::irPara(int indice)
{
    indice_ = indice;
    {
        QScopedValueRollback mostrando(mostrando_, true);
        if (indice >= 0 && indice < modeloDasRelacoes_->rowCount())
            DBGrid_Usuario->selectionModel()->setCurrentIndex(DBGrid_Usuario->model()->index(indice, 0),
                                                              QItemSelectionModel::ClearAndSelect
                                                                  | QItemSelectionModel::Rows);
    }
    mostrarCabeca();
}

// Head ----------------------------------------------------------------------

void TForm_RelacaoDeEntregaNf::mostrarCabeca()
{
    const CabecaDaRelacao vazia;
    const CabecaDaRelacao &m = editando_ ? buffer_ : atual() ? *atual() : vazia;
    DBEdit6->setText(m.numero);
    DBEdit_Placa->setText(m.placa);
    DBEdit8->setText(emData(m.emissao));
    DBEdit9->setText(m.motorista);
    DBEdit_Saida->setText(emData(m.saida));
    DBEdit11->setText(m.observacoes);
    DBEdit1->setText(m.login);
    DBEdit7->setText(m.situacao);
    lerFichas();
}

CabecaDaRelacao TForm_RelacaoDeEntregaNf::doBuffer() const
{
    CabecaDaRelacao c = buffer_;
    c.placa = DBEdit_Placa->text().trimmed();
    const QDate saida = QDate::fromString(DBEdit_Saida->text(), QStringLiteral("dd/MM/yyyy"));
    if (saida.isValid())
        c.saida = QDateTime(saida, QTime(0, 0));
    c.observacoes = DBEdit11->text();
    return c;
}

bool TForm_RelacaoDeEntregaNf::comecarEdicao()
{
    if (!atual())
        return false;
    // The state as it stands now, not as it was read.
    const auto lida = LerCabecaDaRelacao(sessao_.banco(), relacaoAtual());
    if (!lida || lida->situacao != Aberta) {
        sessao_.dialogos().mensagem(MensagemRelacaoJaBaixada);
        return false;
    }
    buffer_ = *lida;
    placaLida_ = lida->placa;
    placaConferida_.clear();
    editando_ = true;
    return true;
}

void TForm_RelacaoDeEntregaNf::DBEdit_PlacaExit()
{
    if (editando_)
        conferirPlaca();
}

bool TForm_RelacaoDeEntregaNf::conferirPlaca()
{
    buffer_ = doBuffer();
    const QString placa = buffer_.placa;
    buffer_.motorista = MotoristaDaPlaca(sessao_.banco(), placa);
    DBEdit9->setText(buffer_.motorista);
    if (buffer_.motorista.isEmpty()) {
        sessao_.dialogos().mensagem(MensagemVeiculoNaoCadastrado);
        return true;
    }
    // No exemption by the firm's CNPJ here: a second open list always asks.
    const ResultadoDaPlaca r = ConferirPlaca(sessao_, placa, relacaoAtual(), false,
                                             [this] { return pedidoDeSenha_->pedir(); });
    for (const MensagemDaPlaca &m : r.mensagens) {
        if (m.atencao)
            sessao_.dialogos().aviso(m.texto);
        else
            sessao_.dialogos().mensagem(m.texto);
    }
    if (r.desfecho == DesfechoDaPlaca::Abandonar) {
        abandonar();
        return false;
    }
    if (r.observacoes) {
        buffer_.observacoes = *r.observacoes;
        DBEdit11->setText(buffer_.observacoes);
    }
    placaConferida_ = placa;
    if (r.desfecho == DesfechoDaPlaca::Gravar)
        gravar(true);
    return true;
}

bool TForm_RelacaoDeEntregaNf::gravarPendente()
{
    if (!editando_)
        return true;
    const QString placa = doBuffer().placa;
    // A plate changed and never checked is checked now, as leaving its field would.
    if (placa != placaLida_ && placa != placaConferida_) {
        conferirPlaca();
        if (!editando_)
            return true;
        if (doBuffer().placa != placaConferida_)
            return false;   // refused plate: the head stays for the operator
    }
    // The same vehicle gets no second list by an edit of its own list.
    gravar(placa == placaLida_);
    return !editando_;
}

bool TForm_RelacaoDeEntregaNf::gravar(bool liberada)
{
    const CabecaDaRelacao c = doBuffer();
    try {
        GravarAlteracaoDaRelacao(sessao_.banco(), c, liberada);
    } catch (const OutraRelacaoDoVeiculo &) {
        // A list of this vehicle appeared since its checks: they run again.
        placaConferida_.clear();
        conferirPlaca();
        return !editando_;
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        if (r.mensagem() == MensagemRelacaoJaBaixada)
            abandonar();
        return false;
    }
    editando_ = false;
    if (const auto lida = LerCabecaDaRelacao(sessao_.banco(), {c.serie, c.numero}); lida && atual())
        lista_[indice_] = *lida;
    // The focus stays where the operator has it.
    mostrarCabeca();
    return true;
}

void TForm_RelacaoDeEntregaNf::abandonar()
{
    editando_ = false;
    placaConferida_.clear();
    mostrarCabeca();
}

// Records -------------------------------------------------------------------

void TForm_RelacaoDeEntregaNf::lerFichas()
{
    const Relacao r = relacaoAtual();
    fichas_.clear();
    contadores_ = {};
    if (!r.numero.isEmpty()) {
        fichas_ = FichasComNotaFiscal(sessao_.banco(), r, porNome_);
        contadores_ = ContarRelacao(sessao_.banco(), r);
    }
    {
        QScopedValueRollback movendo(movendoNaGrade_, true);
        modeloDasFichas_->removeRows(0, modeloDasFichas_->rowCount());
        for (const FichaComNotaFiscal &f : fichas_) {
            auto *nota = new QStandardItem(f.notaFiscal);
            nota->setBackground(CorDaNota);
            modeloDasFichas_->appendRow({celula(f.controle), celula(f.nome), celula(emData(f.entrega), Qt::AlignCenter),
                                         celula(f.tipoDeBaixa), nota});
        }
        if (!fichas_.isEmpty())
            DBGrid2->setCurrentIndex(DBGrid2->model()->index(0, ColunaNotaFiscal));
    }
    DBEdit5->setText(QString::number(contadores_.fichas));
    DBEdit2->setText(QString::number(contadores_.retornos));
    DBEdit3->setText(QString::number(contadores_.aRetornar));
    habilitar();
}

void TForm_RelacaoDeEntregaNf::habilitar()
{
    SpeedButton_Imprimir->setEnabled(atual() && contadores_.fichas > 0);
}

void TForm_RelacaoDeEntregaNf::DBGrid2Enter()
{
    const int linha = ui::linhaAtual(DBGrid2);
    editarNota(linha < 0 ? 0 : linha);
}

void TForm_RelacaoDeEntregaNf::editarNota(int linha)
{
    if (linha < 0 || linha >= fichas_.size())
        return;
    QScopedValueRollback movendo(movendoNaGrade_, true);
    const QModelIndex i = DBGrid2->model()->index(linha, ColunaNotaFiscal);
    // Moving the cursor saves a row left in edit.
    DBGrid2->setCurrentIndex(i);
    DBGrid2->edit(i);
}

void TForm_RelacaoDeEntregaNf::DBGrid2KeyDown(QWidget *editor, const QString &texto, int passo)
{
    const int linha = ui::linhaAtual(DBGrid2);
    {
        // The row is written below, once the editor is gone and the grid has the focus back.
        QScopedValueRollback movendo(movendoNaGrade_, true);
        edicaoDaNota_->fechar(editor);
    }
    // A refused number keeps the cursor on its row, in edit again.
    const bool gravou = gravarNota(linha, texto);
    editarNota(gravou ? qBound(0, linha + passo, int(fichas_.size()) - 1) : linha);
}

bool TForm_RelacaoDeEntregaNf::gravarNota(int linha, const QString &texto)
{
    if (gravandoNota_ || linha < 0 || linha >= fichas_.size())
        return false;
    if (texto.trimmed() == fichas_[linha].notaFiscal)
        return true;   // nothing typed
    QScopedValueRollback gravando(gravandoNota_, true);
    const Relacao r = relacaoAtual();
    try {
        fichas_[linha].notaFiscal = GravarNotaFiscal(sessao_.banco(), r.serie, r.numero, fichas_[linha].controle, texto);
    } catch (const Recusa &recusa) {
        sessao_.dialogos().mensagem(recusa.mensagem());
        return false;
    } catch (const db::ErroBanco &erro) {
        sessao_.dialogos().erro(erro.textoDoServidor());
        return false;
    }
    modeloDasFichas_->item(linha, ColunaNotaFiscal)->setText(fichas_[linha].notaFiscal);
    return true;
}

// Print ---------------------------------------------------------------------

void TForm_RelacaoDeEntregaNf::SpeedButton_ImprimirClick()
{
    const Relacao r = relacaoAtual();
    if (r.numero.isEmpty() || !gravarPendente())
        return;
    impressao_->ImprimirComBaixaDeEstoque(r.serie, r.numero,
                                          CheckBox_Sintetico->isChecked() ? QStringLiteral("S") : QStringLiteral("N"),
                                          TextosDaImpressaoDaSerie(r.serie));
    if (const auto lida = LerCabecaDaRelacao(sessao_.banco(), r); lida && atual())
        lista_[indice_] = *lida;
    mostrarCabeca();
}

// Search panel --------------------------------------------------------------

void TForm_RelacaoDeEntregaNf::RzEdit_ControleChange()
{
    const QString texto = RzEdit_Controle->text();
    const bool porFicha = RadioButton_Controle->isChecked();
    if (porFicha ? texto.size() != 12 : texto.isEmpty())
        return;
    for (int i = 0; i < fichas_.size(); ++i) {
        const bool achou = porFicha ? fichas_[i].controle.compare(texto, Qt::CaseInsensitive) == 0
                                    : fichas_[i].nome.startsWith(texto, Qt::CaseInsensitive);
        if (achou) {
            QScopedValueRollback movendo(movendoNaGrade_, true);
            DBGrid2->setCurrentIndex(DBGrid2->model()->index(i, ColunaNotaFiscal));
            return;
        }
    }
}

void TForm_RelacaoDeEntregaNf::RzEdit_ControleExit()
{
    const QString texto = RzEdit_Controle->text().trimmed();
    if (!RadioButton_Controle->isChecked() || texto.isEmpty())
        return;
    try {
        RzEdit_Controle->setText(IncrementaComZeros(texto, 0, 12));
    } catch (const ErroDeConversao &) {
        sessao_.dialogos().mensagem(QStringLiteral("Utilize apnas Números quando quizer Consultar por Ficha!"));
        saidaDeCampo_.focar(RzEdit_Controle);
    }
}

void TForm_RelacaoDeEntregaNf::RadioButton_ControleClick()
{
    porNome_ = RadioButton_Nome->isChecked();
    lerFichas();
    RzEdit_Controle->clear();
    saidaDeCampo_.focar(RzEdit_Controle);
}

}  // namespace ktrm
