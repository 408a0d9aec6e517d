/*
 * Looks up one occurrence by number, shows it read-only and writes it off after a confirmation.
 * Leaving the number field runs Edit_SequenciaExit, which normalises the number, reads the row and
 * passes it to mostrar. That method fills the fields and carregado_ together, so the number held
 * always belongs to the row on screen. The button works from carregado_ and repeats the lookup
 * when the typed number no longer agrees with it.
 */
#include "baixa_ocorrencia_relatorio.h"

#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ktrm {

TForm_BaixaOcorrenciaRelatorio::TForm_BaixaOcorrenciaRelatorio(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(QStringLiteral("Form_BaixaOcorrenciaRelatorio"));
    setWindowTitle(QStringLiteral("Baixar Ocorrência do Relatório"));
    numero_ = new QLineEdit(this);
    numero_->setObjectName(QStringLiteral("Edit_Sequencia"));
    numero_->setMaxLength(12);
    const auto mostra = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        // Tab passes over the display fields, yet a click still lets the operator select and copy
        // their text.
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    sequencial_ = mostra("DBEdit_Sequencial");
    nome_ = mostra("DBEdit_Nome");
    descricao_ = mostra("DBEdit_Descricao");
    data_ = mostra("DBEdit_DataDaOcorrencia");
    razaoSocial_ = mostra("DBEdit_RazaoSocial");
    baixar_ = new QPushButton(QStringLiteral("&Baixar"), this);
    baixar_->setObjectName(QStringLiteral("BitBtn_Baixar"));
    connect(baixar_, &QPushButton::clicked, this, &TForm_BaixaOcorrenciaRelatorio::BitBtn_BaixarClick);
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("SpeedButton_Sair"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);

    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("Número da Ocorrência"), numero_);
    f->addRow(QStringLiteral("Sequencial"), sequencial_);
    f->addRow(QStringLiteral("Funcionário"), nome_);
    f->addRow(QStringLiteral("Ocorrência"), descricao_);
    f->addRow(QStringLiteral("Data"), data_);
    f->addRow(QStringLiteral("Empresa"), razaoSocial_);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(baixar_);
    botoes->addWidget(sair);
    f->addRow(botoes);
    // The handler's result is dropped here; only the button uses it to decide whether to go on.
    saida_.aoSair(numero_, [this] { Edit_SequenciaExit(); });
}

void TForm_BaixaOcorrenciaRelatorio::mostrar(const std::optional<LinhaDaFila> &linha)
{
    // With no row, carregado_ becomes empty, which is what makes the button look the number up
    // again.
    carregado_ = linha ? linha->sequencial : QString();
    sequencial_->setText(linha ? linha->sequencial : QString());
    nome_->setText(linha ? linha->nome : QString());
    descricao_->setText(linha ? linha->descricao : QString());
    data_->setText(linha && linha->dataDaOcorrencia.isValid()
                       ? linha->dataDaOcorrencia.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                       : QString());
    razaoSocial_->setText(linha ? linha->razaoSocial : QString());
}

bool TForm_BaixaOcorrenciaRelatorio::Edit_SequenciaExit()
{
    // An empty field is left without a message, so the operator can move on to another control.
    // The row shown before stays as it is.
    if (numero_->text().trimmed().isEmpty())
        return false;
    QString sequencial;
    try {
        sequencial = NormalizarSequencial(numero_->text());
    } catch (const Recusa &r) {
        // The old row is cleared before the message, so that it does not stand beside a number it
        // does not belong to.
        mostrar(std::nullopt);
        sessao_.dialogos().recusar(numero_, r.mensagem());
        return false;
    }
    // The normalised form goes back into the field, so the operator sees the number that is
    // actually looked up.
    numero_->setText(sequencial);
    const std::optional<LinhaDaFila> linha = LerOcorrenciaDaFila(sessao_.banco(), sequencial);
    // Only "SIM" counts as written off; an empty or other value lets the row through. The message
    // below depends on whether a row was found at all.
    if (!linha || linha->baixadaDoRelatorio.trimmed() == QLatin1String("SIM")) {
        mostrar(std::nullopt);
        sessao_.dialogos().recusar(numero_, linha ? QStringLiteral("Ocorrência já esta Baixada!")
                                                  : QStringLiteral("Ocorrência não Localizada!"));
        return false;
    }
    mostrar(linha);
    saida_.focar(baixar_);
    return true;
}

void TForm_BaixaOcorrenciaRelatorio::BitBtn_BaixarClick()
{
    // The row the operator saw, never whatever the field holds by now.
    QString digitado;
    try {
        // A refusal is swallowed because digitado then stays empty and cannot equal a loaded
        // number. The test below therefore calls Edit_SequenciaExit, which meets the same refusal
        // and shows it.
        digitado = NormalizarSequencial(numero_->text());
    } catch (const Recusa &) {
    }
    if (carregado_.isEmpty() || digitado != carregado_) {
        if (!Edit_SequenciaExit())
            return;
    }
    if (!sessao_.dialogos().confirma(QStringLiteral("Deseja Baixar esta Ocorrência do Relatório?")))
        return;
    try {
        BaixarOcorrenciaDoRelatorio(sessao_.banco(), carregado_);
    } catch (const Recusa &r) {
        // A refusal means the row shown can no longer be written off, so it is cleared. After a
        // database error it stays loaded, and the operator can press the button again.
        mostrar(std::nullopt);
        sessao_.dialogos().recusar(numero_, r.mensagem());
        return;
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().erro(QStringLiteral("O Sistema não conseguiu baixar esta ocorrência...\n")
                                + e.textoDoServidor());
        return;
    }
    mostrar(std::nullopt);
    numero_->clear();
    saida_.focar(numero_);
}

}  // namespace ktrm
