/*
 * Runs the purge window: the user lists the companies of a date range, confirms, and watches the
 * purge, which runs inside the click handler on the window's own thread. "OK" stores the range and
 * company list in limpeza_, and "Processar" works on that stored state rather than on the date
 * fields. During the run a callback updates the bars, handles pending events and answers whether
 * to go on; "Cancelar" only sets cancelar_, which that answer reads. The order "OK" then
 * "Processar" is kept by the enabled state of the buttons.
 */
#include "limpesa.h"

#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "sessao.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

bool LimpezanoBancodeDadosKTRM1Click(Sessao &sessao)
{
    // An empty text means the login may go on; otherwise the text itself is the refusal to show.
    const QString recusa = RecusaDaLimpeza(sessao);
    if (recusa.isEmpty())
        return true;
    sessao.dialogos().aviso(recusa);
    return false;
}

namespace {

QDateEdit *campoDeData(QWidget *dono, const char *nome, const QDate &valor)
{
    auto *d = new QDateEdit(valor, dono);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QProgressBar *barra(QWidget *dono, const char *nome)
{
    auto *b = new QProgressBar(dono);
    b->setObjectName(QString::fromLatin1(nome));
    // The range is 0 to 1, not 0 to 0, which Qt would draw as an endlessly moving busy bar.
    b->setRange(0, 1);
    b->setValue(0);
    return b;
}

}  // namespace

TForm_Limpesa::TForm_Limpesa(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , limpeza_(sessao.banco())
    , empresas_(QList<db::ColunaDoModelo>{{QStringLiteral("Empresa")},
                                          {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social")}})
{
    setObjectName(QStringLiteral("Form_Limpesa"));
    setWindowTitle(QStringLiteral("Limpeza no Banco de Dados do KTRM"));
    // Asks for a title bar without a close button, leaving "Sair" as the visible way out;
    // emExecucao() disables it while a purge runs.
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Limpar o Banco de Dados no período de"), this));
    DateTimePicker_Inicio = campoDeData(this, "DateTimePicker_Inicio", QDate(2002, 1, 1));
    // The newest end date the purge accepts: intervaloPermitido() wants more than 730 days, and
    // 731 days back just passes. It counts from the server's date, not the workstation's.
    DateTimePicker_Fim = campoDeData(this, "DateTimePicker_Fim", sessao_.dataServidor().addDays(-731));
    topo->addWidget(DateTimePicker_Inicio);
    topo->addWidget(DateTimePicker_Fim);
    SpeedButton_Ok = new QPushButton(QStringLiteral("OK"), this);
    SpeedButton_Ok->setObjectName(QStringLiteral("SpeedButton_Ok"));
    SpeedButton_Sair = new QPushButton(QStringLiteral("Sair"), this);
    SpeedButton_Sair->setObjectName(QStringLiteral("SpeedButton_Sair"));
    topo->addWidget(SpeedButton_Ok);
    topo->addWidget(SpeedButton_Sair);
    topo->addStretch();
    layout->addLayout(topo);

    DBGrid_Empresas = ui::gradeDeConsulta(this, "DBGrid_Empresas", &empresas_);
    layout->addWidget(DBGrid_Empresas, 1);

    auto *base = new QGridLayout;
    base->addWidget(new QLabel(QStringLiteral("Empresas"), this), 0, 0);
    Edit_Empresas = ui::campoDeTexto(this, "Edit_Empresas", true);
    base->addWidget(Edit_Empresas, 0, 1);
    SpeedButton_Processar = new QPushButton(QStringLiteral("Processar"), this);
    SpeedButton_Processar->setObjectName(QStringLiteral("SpeedButton_Processar"));
    // Stays off until "OK" has listed at least one company.
    SpeedButton_Processar->setEnabled(false);
    base->addWidget(SpeedButton_Processar, 0, 2);
    SpeedButton_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    SpeedButton_Cancelar->setObjectName(QStringLiteral("SpeedButton_Cancelar"));
    SpeedButton_Cancelar->setEnabled(false);
    base->addWidget(SpeedButton_Cancelar, 0, 3);
    base->addWidget(new QLabel(QStringLiteral("Processo Geral"), this), 1, 0);
    Edit_ProcessoGeral = ui::campoDeTexto(this, "Edit_ProcessoGeral", true);
    base->addWidget(Edit_ProcessoGeral, 1, 1);
    ProgressBar_Empresas = barra(this, "ProgressBar_Empresas");
    ProgressBar_Progresso = barra(this, "ProgressBar_Progresso");
    ProgressBar_Apoio = barra(this, "ProgressBar_Apoio");
    ProgressBar_Aguarde = barra(this, "ProgressBar_Aguarde");
    base->addWidget(ProgressBar_Empresas, 2, 0, 1, 4);
    base->addWidget(ProgressBar_Progresso, 3, 0, 1, 4);
    base->addWidget(ProgressBar_Apoio, 4, 0, 1, 4);
    base->addWidget(ProgressBar_Aguarde, 5, 0, 1, 4);
    layout->addLayout(base);

    connect(SpeedButton_Ok, &QPushButton::clicked, this, &TForm_Limpesa::SpeedButton_OkClick);
    connect(SpeedButton_Processar, &QPushButton::clicked, this, &TForm_Limpesa::SpeedButton_ProcessarClick);
    connect(SpeedButton_Cancelar, &QPushButton::clicked, this, &TForm_Limpesa::SpeedButton_CancelarClick);
    connect(SpeedButton_Sair, &QPushButton::clicked, this, &QWidget::close);
    // A changed date needs "OK" again: "Processar" runs only the range listed.
    for (QDateEdit *d : {DateTimePicker_Inicio, DateTimePicker_Fim})
        connect(d, &QDateEdit::dateChanged, this, [this] { SpeedButton_Processar->setEnabled(false); });
}

void TForm_Limpesa::SpeedButton_OkClick()
{
    // Switched off first, so that each early return below leaves nothing to process.
    SpeedButton_Processar->setEnabled(false);
    // Only the end date is tested for age; the start date merely narrows the list.
    if (!LimpezaDoBanco::intervaloPermitido(DateTimePicker_Fim->date(), sessao_.dataServidor())) {
        sessao_.dialogos().recusar(DateTimePicker_Fim, LimpezaDoBanco::mensagemDeIntervaloRecusado(),
                                   ui::TipoDeCaixa::Aviso);
        return;
    }
    QList<QVariantList> linhas;
    // The call also makes limpeza_ remember the range and the companies, which processar() uses
    // later.
    for (const EmpresaDaLimpeza &e : limpeza_.listarEmpresas(DateTimePicker_Inicio->date(), DateTimePicker_Fim->date()))
        linhas.append({e.empresa, e.razaoSocial});
    empresas_.definirLinhas(linhas);
    Edit_Empresas->setText(QString::number(linhas.size()));
    if (linhas.isEmpty()) {
        sessao_.dialogos().recusar(DateTimePicker_Inicio, QStringLiteral("Não exite Movimento menor que a Data Informada..."));
        return;
    }
    SpeedButton_Processar->setEnabled(true);
}

// Locks the inputs while a purge runs, since the callback handles events and a click could
// otherwise start a second action in the middle of it.
void TForm_Limpesa::emExecucao(bool executando)
{
    for (QWidget *w : std::initializer_list<QWidget *>{DateTimePicker_Inicio, DateTimePicker_Fim, SpeedButton_Ok,
                                                       SpeedButton_Sair, DBGrid_Empresas})
        w->setEnabled(!executando);
    // Off in both directions: after a run the caller decides whether "Processar" may come back.
    SpeedButton_Processar->setEnabled(false);
    SpeedButton_Cancelar->setEnabled(executando);
}

// Called by the purge between its transactions; returning false asks it to stop.
bool TForm_Limpesa::progresso(const ProgressoDaLimpeza &onde)
{
    // Range before value, because QProgressBar ignores a value outside its current range. qMax
    // keeps an empty total from giving 0 to 0: a company with no records left shows 0 of 1.
    ProgressBar_Empresas->setRange(0, qMax(1, onde.empresas));
    ProgressBar_Empresas->setValue(onde.empresa);
    ProgressBar_Progresso->setRange(0, qMax(1, onde.totalDaEmpresa));
    ProgressBar_Progresso->setValue(onde.fichasDaEmpresa);
    ProgressBar_Apoio->setRange(0, qMax(1, onde.lotes));
    ProgressBar_Apoio->setValue(onde.lote);
    ProgressBar_Aguarde->setRange(0, qMax(1, onde.totalDeSobras));
    ProgressBar_Aguarde->setValue(onde.sobras);
    // Counts finished companies: the number goes up only after a company's leftovers are done.
    Edit_ProcessoGeral->setText(QString::number(onde.empresa));
    // Repaints and lets "Cancelar" be clicked; the run stops after this batch.
    QCoreApplication::processEvents();
    return !cancelar_;
}

void TForm_Limpesa::SpeedButton_ProcessarClick()
{
    // The method is public and can be called without a click, so the button's state is checked
    // here too: disabled means nothing is listed or a date changed since.
    if (!SpeedButton_Processar->isEnabled())
        return;
    // The question quotes the range held by limpeza_, the one that will really be purged.
    if (!sessao_.dialogos().confirma(LimpezaDoBanco::confirmacao(limpeza_.inicio(), limpeza_.fim())))
        return;
    Edit_ProcessoGeral->setText(QStringLiteral("0"));
    // Without this reset, a cancel from an earlier run would stop the new one at its first
    // progress report.
    cancelar_ = false;
    emExecucao(true);
    const auto contagens = [](const ContagemDaLimpeza &c) {
        return QLatin1Char('\n') + LimpezaDoBanco::textoDasContagens(c).join(QLatin1Char('\n'));
    };
    try {
        // Blocks until the purge ends; the window stays alive only through the processEvents() in
        // progresso().
        const ContagemDaLimpeza c = limpeza_.processar(sessao_.dataServidor(), [this](const ProgressoDaLimpeza &p) {
            return progresso(p);
        });
        // Gives the controls back before a message is shown; "Processar" stays off until the
        // outcome is known.
        emExecucao(false);
        // processar() returns zero counts without deleting when the range is too recent, so the
        // same test is repeated to tell that case from a finished run.
        if (!LimpezaDoBanco::intervaloPermitido(limpeza_.fim(), sessao_.dataServidor()))
            sessao_.dialogos().aviso(LimpezaDoBanco::mensagemDeIntervaloRecusado());
        else if (c.cancelada)
            sessao_.dialogos().mensagem(QStringLiteral("Processo Cancelado pelo Usuário...") + contagens(c));
        else
            sessao_.dialogos().mensagem(QStringLiteral("Processo Concluido com Sucesso...") + contagens(c));
        // A run that went through gives every control back, "Processar" included.
        SpeedButton_Processar->setEnabled(!c.cancelada);
    } catch (const FalhaNaLimpeza &falha) {
        // After a failure the inputs are locked again and the two lines below leave "Sair" as the
        // one usable button, so a new attempt starts from a fresh window and a fresh list.
        emExecucao(true);
        SpeedButton_Cancelar->setEnabled(false);
        SpeedButton_Sair->setEnabled(true);
        // The counts cover what was already committed before the failure, which stays deleted.
        sessao_.dialogos().erro(falha.mensagem() + contagens(falha.contagem()));
    }
}

}  // namespace ktrm
