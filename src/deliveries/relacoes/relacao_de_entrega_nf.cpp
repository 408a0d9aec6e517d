#include "relacao_de_entrega_nf.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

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

// The one column the operator types in.
const QColor CorDaNota(255, 255, 192);

QStandardItem *celula(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QStandardItem(texto);
    item->setEditable(false);
    item->setTextAlignment(alinhamento);
    return item;
}

FormaDaJanelaDaRelacao forma()
{
    FormaDaJanelaDaRelacao f;
    f.nome = QStringLiteral("Form_RelacaoDeEntregaNf");
    f.titulo = QStringLiteral("Relação de Entregas");
    f.paginaConsultar = QStringLiteral("Consultar relação de entrega");
    f.paginaManutencao = QStringLiteral("Manutenção relação de entrega");
    f.colunasDasFichas = {QStringLiteral("Ficha"), QStringLiteral("Nome"), QStringLiteral("Entrega"),
                          QStringLiteral("Tipo de Baixa"), QStringLiteral("Nota Fiscal")};
    f.rotuloDaSituacao = QStringLiteral("Situação");
    f.campoDaSituacao = QStringLiteral("DBEdit7");
    return f;
}

}  // namespace

TForm_RelacaoDeEntregaNf::TForm_RelacaoDeEntregaNf(Sessao &sessao, QWidget *parent)
    : JanelaDaRelacao(sessao, forma(), parent)
{
    linhaDoNavegador_->addStretch(1);
    montarManutencao();
    DBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    edicaoDaNota_ = new relacao_nf::EdicaoDaNota(DBGrid2);
    DBGrid2->setItemDelegateForColumn(ColunaNotaFiscal, edicaoDaNota_);

    edicaoDaNota_->aoGravar = [this](int linha, const QString &texto) { gravarNota(linha, texto); };
    edicaoDaNota_->aoMover = [this](QWidget *editor, const QString &texto, int passo) {
        DBGrid2KeyDown(editor, texto, passo);
    };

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

    mostrarCabeca();
}

TForm_RelacaoDeEntregaNf::~TForm_RelacaoDeEntregaNf()
{
    // An editor still open is closed by the base class, when nothing here is left to write it to.
    edicaoDaNota_->aoGravar = nullptr;
    edicaoDaNota_->aoMover = nullptr;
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

// Head ----------------------------------------------------------------------

bool TForm_RelacaoDeEntregaNf::comecarEdicao()
{
    const auto lida = lerParaEditar();
    if (!lida)
        return false;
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
    // No exemption by the firm's CNPJ here: a second open list always asks.
    switch (conferirPlacaDaCabeca(relacaoAtual(), false)) {
    case Conferencia::Abandonada:
        return false;
    case Conferencia::Gravar:
        gravar(true);
        return true;
    case Conferencia::SemVeiculo:
    case Conferencia::Conferida:
        break;
    }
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
    return gravar(placa == placaLida_);
}

bool TForm_RelacaoDeEntregaNf::gravar(bool liberada)
{
    const CabecaDaRelacao c = doBuffer();
    switch (gravarCabeca(c, false, liberada)) {
    case Gravacao::Reconferida:
    case Gravacao::Recusada:
        return !editando_;
    case Gravacao::Relida:
        // The list stays in sight, as it now stands.
        return false;
    case Gravacao::Gravada:
        break;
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
    mostrarContadores();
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
    imprimirComBaixa(r.serie, r.numero, CheckBox_Sintetico->isChecked());
    if (const auto lida = LerCabecaDaRelacao(sessao_.banco(), r); lida && atual())
        lista_[indice_] = *lida;
    mostrarCabeca();
}

// Search panel --------------------------------------------------------------

void TForm_RelacaoDeEntregaNf::selecionarFicha(int linha)
{
    QScopedValueRollback movendo(movendoNaGrade_, true);
    DBGrid2->setCurrentIndex(DBGrid2->model()->index(linha, ColunaNotaFiscal));
}

void TForm_RelacaoDeEntregaNf::RadioButton_ControleClick()
{
    porNome_ = RadioButton_Nome->isChecked();
    JanelaDaRelacao::RadioButton_ControleClick();
}

}  // namespace ktrm
