#include "painel_da_ficha.h"

#include "platform/ui/campos.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ktrm {

namespace {

QString emData(const QDateTime &d, bool comHora)
{
    if (d.isNull())
        return {};
    return d.toString(comHora ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

struct Campo {
    const char *rotulo;
    const char *nome;
    QString (*valor)(const Ficha &);
};

// Two columns of label and field; delivery and issue keep their time, which
// the write-off's date is compared with.
const Campo Campos[] = {
    {"Controle", "DBEdit_Controle", [](const Ficha &f) { return f.controle; }},
    {"Cadastro", "DBEdit_Cadastro", [](const Ficha &f) { return emData(f.cadastro, true); }},
    {"Empresa", "DBEdit_Empresa", [](const Ficha &f) { return f.empresa; }},
    {"Razão Social", "DBEdit_RazaoSocial", [](const Ficha &f) { return f.razaoSocial; }},
    {"Usuário", "DBEdit_Usuario", [](const Ficha &f) { return f.usuario; }},
    {"Nome", "DBEdit_Nome", [](const Ficha &f) { return f.nome; }},
    {"Mês de Referência", "DBEdit_MesReferencia", [](const Ficha &f) { return f.mesReferencia; }},
    {"Ordem", "DBEdit_Ordem", [](const Ficha &f) { return f.ordem; }},
    {"Período", "DBEdit_CodigoDoPeriodo", [](const Ficha &f) { return f.codigoDoPeriodo; }},
    {"Nome da Cesta", "DBEdit_NomeDaCesta", [](const Ficha &f) { return f.nomeDaCesta; }},
    {"Entrega de", "DBEdit_DataEntregaInicial", [](const Ficha &f) { return emData(f.entregaInicial, false); }},
    {"Entrega até", "DBEdit_DataEntregaFinal", [](const Ficha &f) { return emData(f.entregaFinal, false); }},
    {"Série Roteiro", "DBEdit_SerieRomaneio", [](const Ficha &f) { return f.serieRomaneio; }},
    {"Roteiro", "DBEdit_Romaneio", [](const Ficha &f) { return f.romaneio; }},
    {"Série R.E", "DBEdit_SerieRelacaoEntrega", [](const Ficha &f) { return f.serieRelacaoEntrega; }},
    {"Relação de Entrega", "DBEdit_RelacaoEntrega", [](const Ficha &f) { return f.relacaoEntrega; }},
    {"Data de Entrega", "DBEdit_Entrega", [](const Ficha &f) { return emData(f.entrega, true); }},
    {"Ocorrência Pendente", "DBEdit_OcorrenciaPendente", [](const Ficha &f) { return f.ocorrenciaPendente; }},
    {"Impresso", "DBEdit_Impresso", [](const Ficha &f) { return f.impresso; }},
    {"Impressões", "DBEdit_QuantidadeDeImpressao",
     [](const Ficha &f) { return f.controle.isEmpty() ? QString() : QString::number(f.quantidadeDeImpressao); }},
    {"Login", "DBEdit_Login", [](const Ficha &f) { return f.login; }},
};

}  // namespace

PainelDaFicha::PainelDaFicha(QWidget *parent)
    : QWidget(parent)
{
    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const Campo &c : Campos) {
        const int linha = i / 2;
        const int coluna = (i % 2) * 2;
        QLineEdit *campo = ui::campoDeTexto(this, c.nome, true);
        auto *rotulo = new QLabel(QString::fromUtf8(c.rotulo), this);
        rotulo->setBuddy(campo);
        grade->addWidget(rotulo, linha, coluna);
        grade->addWidget(campo, linha, coluna + 1);
        campos_ << campo;
        ++i;
    }
    const int depois = (i + 1) / 2;
    grade->addWidget(new QLabel(QStringLiteral("Histórico"), this), depois, 0, Qt::AlignTop);
    Memo_Historico = new QPlainTextEdit(this);
    Memo_Historico->setObjectName(QStringLiteral("Memo_Historico"));
    Memo_Historico->setTabChangesFocus(true);
    Memo_Historico->setMaximumHeight(Memo_Historico->fontMetrics().lineSpacing() * 5);
    grade->addWidget(Memo_Historico, depois, 1, 1, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    mostrar(std::nullopt);
}

void PainelDaFicha::mostrar(const std::optional<Ficha> &ficha)
{
    ficha_ = ficha;
    const Ficha f = ficha.value_or(Ficha{});
    for (int i = 0; i < campos_.size(); ++i)
        campos_[i]->setText(Campos[i].valor(f));
}

QStringList PainelDaFicha::historico() const
{
    return Memo_Historico->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace ktrm
