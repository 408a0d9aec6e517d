/*
 * Looks up one record by number, shows it read-only and deletes it after a confirmation. Leaving
 * the number field checks the number, reads the record and passes it to mostrar, which keeps it in
 * ficha_ and fills the fields. The delete button works on ficha_, not on the text in the number
 * field, so mostrar is the one place where the two are kept in step. ExcluirFicha makes the final
 * decision in its own transaction, because the copy held here may be out of date by then.
 */
#include "ficha_exclusao.h"

#include "conferir_numero_da_ficha.h"
#include "excluir_ficha.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

namespace {
// The time of day is dropped, and a null date gives an empty field, as for the delivery date of an
// undelivered record.
QString emData(const QDateTime &d)
{
    return d.isNull() ? QString() : d.date().toString(QStringLiteral("dd/MM/yyyy"));
}
// Joins series and number with a space, "A" and "15" giving "A 15". The test for both being empty
// keeps a record on no list from showing a lone space.
QString lista(const QString &serie, const QString &numero)
{
    return serie.isEmpty() && numero.isEmpty() ? QString() : serie + QLatin1Char(' ') + numero;
}
}  // namespace

TForm_FichaExclusao::TForm_FichaExclusao(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_FichaExclusao"));
    setWindowTitle(QStringLiteral("Exclusão de Fichas"));
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    MaskEdit_Controle = ui::campoDeTexto(this, "MaskEdit_Controle");
    ui::aplicarMascara(*MaskEdit_Controle, QStringLiteral("999999999999"));
    auto *rotulo = new QLabel(QStringLiteral("Controle"), this);
    rotulo->setBuddy(MaskEdit_Controle);
    topo->addWidget(rotulo);
    topo->addWidget(MaskEdit_Controle);
    Button_Excluir = new QPushButton(QStringLiteral("Excluir"), this);
    Button_Excluir->setObjectName(QStringLiteral("Button_Excluir"));
    topo->addWidget(Button_Excluir);
    topo->addStretch(1);
    SpeedButton_Sair = ui::botaoDaBarra(this, topo, "SpeedButton_Sair", QStringLiteral("&Sair"));
    layout->addLayout(topo);

    auto *grade = new QGridLayout;
    int linha = 0;
    // Adds one grid row: label and field in columns 0 and 1, and an optional second pair in 2 and
    // 3. The fields come in by reference or pointer because the call creates them and stores them
    // in the window's members. An empty second label leaves column 2 blank, as beside Empresa,
    // where the company's name follows its code.
    const auto par = [&](const QString &texto, const char *nome1, QLineEdit *&campo1, const QString &texto2 = {},
                         const char *nome2 = nullptr, QLineEdit **campo2 = nullptr) {
        grade->addWidget(new QLabel(texto, this), linha, 0);
        campo1 = ui::campoDeTexto(this, nome1, true);
        grade->addWidget(campo1, linha, 1);
        if (nome2) {
            if (!texto2.isEmpty())
                grade->addWidget(new QLabel(texto2, this), linha, 2);
            *campo2 = ui::campoDeTexto(this, nome2, true);
            grade->addWidget(*campo2, linha, 3);
        }
        ++linha;
    };
    par(QStringLiteral("Controle"), "DBEdit_Controle", controle_, QStringLiteral("Ordem"), "DBEdit_Ordem", &ordem_);
    par(QStringLiteral("Empresa"), "DBEdit_Empresa", empresa_, {}, "DBEdit_RazaoSocial", &razaoSocial_);
    par(QStringLiteral("Usuário"), "DBEdit_Usuario", usuario_, {}, "DBEdit_Nome", &nome_);
    par(QStringLiteral("Referência"), "DBEdit_MesReferencia", referencia_, {}, "DBEdit_CodigoDoPeriodo", &periodo_);
    par(QStringLiteral("Entrega de"), "DBEdit_DataEntregaInicial", entregaDe_, QStringLiteral("até"),
        "DBEdit_DataEntregaFinal", &entregaAte_);
    par(QStringLiteral("Nome da Cesta"), "DBEdit_NomeDaCesta", nomeDaCesta_);
    par(QStringLiteral("Cadastro"), "DBEdit_Cadastro", cadastro_, QStringLiteral("Login"), "DBEdit_Login", &login_);
    par(QStringLiteral("Data de entrega"), "DBEdit_Entrega", entrega_);
    par(QStringLiteral("Roteiro"), "DBEdit_Romaneio", roteiro_, QStringLiteral("Relação Entrega"),
        "DBEdit_RelacaoEntrega", &relacao_);
    grade->setColumnStretch(3, 1);
    layout->addLayout(grade);
    layout->addStretch(1);

    saidaDeCampo_.aoSair(MaskEdit_Controle, [this] { MaskEdit_ControleExit(); });
    connect(Button_Excluir, &QPushButton::clicked, this, &TForm_FichaExclusao::Button_ExcluirClick);
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    // Puts the window in its empty state: no record held, blank fields and the delete button
    // disabled.
    mostrar(std::nullopt);
}

void TForm_FichaExclusao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The cast gives null when the window is not inside an MDI frame, and its geometry is then
    // left alone. Inside one, position and size are set again at each show.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->setGeometry(10, 60, 764, 354);
    saidaDeCampo_.focar(MaskEdit_Controle);
}

void TForm_FichaExclusao::MaskEdit_ControleExit()
{
    // An empty field is left without a message, so the user can move on without entering a number;
    // the record on show stays.
    const QString texto = ui::textoComMascara(*MaskEdit_Controle).trimmed();
    if (texto.isEmpty())
        return;
    QString numero;
    try {
        numero = ConferirNumeroDaFicha(texto);
    } catch (const Recusa &r) {
        // The record shown stays as it was.
        sessao_.dialogos().recusar(MaskEdit_Controle, r.mensagem());
        return;
    }
    // The field takes the number as the check returned it, so what is displayed is what the query
    // below looks for.
    MaskEdit_Controle->setText(numero);
    const std::optional<Ficha> ficha = LerFicha(sessao_.banco(), numero);
    if (!ficha) {
        sessao_.dialogos().recusar(MaskEdit_Controle, MensagemFichaNaoEncontrada);
        return;
    }
    mostrar(ficha);
}

void TForm_FichaExclusao::Button_ExcluirClick()
{
    if (!ficha_)
        return;
    if (!sessao_.dialogos().confirma(QStringLiteral("Confirma a exclusão desta ficha ?")))
        return;
    // Tests the copy loaded earlier, which spares a transaction when the delivery is already
    // known. A delivery made since then is caught by ExcluirFicha and arrives as a Recusa.
    if (ficha_->entregue()) {
        sessao_.dialogos().recusar(MaskEdit_Controle, MensagemFichaJaEntregue);
        return;
    }
    try {
        ExcluirFicha(sessao_.banco(), ficha_->controle, sessao_.usuario().login, sessao_.relogio().hoje(),
                     ModoDeExclusao::TirarDaRelacao);
    } catch (const Recusa &r) {
        // The message comes before the reload, so the user reads the reason while the old data is
        // still on screen. LerFicha runs to its end before mostrar replaces ficha_, so the number
        // passed to it is still valid.
        sessao_.dialogos().mensagem(r.mensagem());
        // What the record became meanwhile is shown again (delivered), or no longer (gone).
        mostrar(LerFicha(sessao_.banco(), ficha_->controle));
        saidaDeCampo_.focar(MaskEdit_Controle);
        return;
    }
    // The record no longer exists, so ficha_ is cleared too; a second click then has nothing to
    // delete.
    mostrar(std::nullopt);
    saidaDeCampo_.focar(MaskEdit_Controle);
}

void TForm_FichaExclusao::mostrar(const std::optional<Ficha> &ficha)
{
    // ficha_ is set first and the button follows from it at the end, so the button is enabled
    // exactly when a record is held. Without a record, a default Ficha supplies empty texts and
    // null dates, which blank the fields by the same path.
    ficha_ = ficha;
    const Ficha f = ficha.value_or(Ficha{});
    controle_->setText(f.controle);
    ordem_->setText(f.ordem);
    empresa_->setText(f.empresa);
    razaoSocial_->setText(f.razaoSocial);
    usuario_->setText(f.usuario);
    nome_->setText(f.nome);
    referencia_->setText(f.mesReferencia);
    periodo_->setText(f.codigoDoPeriodo);
    entregaDe_->setText(emData(f.entregaInicial));
    entregaAte_->setText(emData(f.entregaFinal));
    nomeDaCesta_->setText(f.nomeDaCesta);
    cadastro_->setText(emData(f.cadastro));
    login_->setText(f.login);
    entrega_->setText(emData(f.entrega));
    roteiro_->setText(lista(f.serieRomaneio, f.romaneio));
    relacao_->setText(lista(f.serieRelacaoEntrega, f.relacaoEntrega));
    Button_Excluir->setEnabled(ficha_.has_value());
}

}  // namespace ktrm
