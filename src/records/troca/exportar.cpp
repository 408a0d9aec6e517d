/*
 * Lets the user pick a company and a situation, shows how many employees match, and writes them to
 * a text file. The combos are the shared state: empresa() and situacao() read them afresh at each
 * use, so the count and the export apply the same filter. The "..." button proposes a destination,
 * which the confirm button requires before it runs the export. A refusal or a database error
 * during the export ends as text in a message box.
 */
#include "exportar.h"

#include "platform/ui/navegador_de_teclas.h"
#include "importacao_de_usuarios.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/progresso_da_troca.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_Exportar::TForm_Exportar(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_Exportar"));
    setWindowTitle(QStringLiteral("Exportar Arquivo "));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    DBLookupComBox_Empresa = new QComboBox(this);
    DBLookupComBox_Empresa->setObjectName(QStringLiteral("DBLookupComBox_Empresa"));
    ComboBox_Tipo = new QComboBox(this);
    ComboBox_Tipo->setObjectName(QStringLiteral("ComboBox_Tipo"));
    ComboBox_Tipo->addItems({QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
    RxCalcEdit_Usuarios = ui::campoDeTexto(this, "RxCalcEdit_Usuarios", true);
    form->addRow(QStringLiteral("Empresa"), DBLookupComBox_Empresa);
    form->addRow(QStringLiteral("Situação"), ComboBox_Tipo);
    form->addRow(QStringLiteral("Total de Usuários"), RxCalcEdit_Usuarios);
    auto *destino = new QHBoxLayout;
    Edit_Destino = ui::campoDeTexto(this, "Edit_Destino");
    SpeedButton_Origem = new QToolButton(this);
    SpeedButton_Origem->setObjectName(QStringLiteral("SpeedButton_Origem"));
    SpeedButton_Origem->setText(QStringLiteral("..."));
    destino->addWidget(Edit_Destino, 1);
    destino->addWidget(SpeedButton_Origem);
    form->addRow(QStringLiteral("Destino"), destino);
    layout->addLayout(form);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn_Confirmar = new QPushButton(QStringLiteral("Gerar Arquivo"), this);
    BitBtn_Confirmar->setObjectName(QStringLiteral("BitBtn_Confirmar"));
    BitBtn_Confirmar->setToolTip(QStringLiteral("Gerar arquivo texto"));
    BitBtn1 = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botoes->addWidget(BitBtn_Confirmar);
    botoes->addWidget(BitBtn1);
    layout->addLayout(botoes);
    layout->addStretch(1);

    empresas_ = EmpresasParaTroca(sessao_.banco());
    // The combo shows Fantasia (column 2) and carries the Empresa code (column 0) as item data,
    // which empresa() reads back.
    for (const QVariantList &e : std::as_const(empresas_))
        DBLookupComBox_Empresa->addItem(e.at(2).toString(), e.at(0));
    // Qt selects the first item added to an empty combo; this undoes it, so the company has to be
    // chosen by the user.
    DBLookupComBox_Empresa->setCurrentIndex(-1);
    // activated is emitted for the user's choice but not for changes made by code, so filling the
    // combos runs no count.
    connect(DBLookupComBox_Empresa, &QComboBox::activated, this, &TForm_Exportar::ContarUsuarios);
    connect(ComboBox_Tipo, &QComboBox::activated, this, &TForm_Exportar::ContarUsuarios);
    connect(SpeedButton_Origem, &QToolButton::clicked, this, &TForm_Exportar::SpeedButton_OrigemClick);
    connect(BitBtn_Confirmar, &QPushButton::clicked, this, &TForm_Exportar::BitBtn_ConfirmarClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
}

QString TForm_Exportar::empresa() const
{
    // With no company chosen currentData() is an invalid QVariant, which gives an empty string;
    // the handlers test for that.
    return DBLookupComBox_Empresa->currentData().toString();
}

SituacaoDoUsuario TForm_Exportar::situacao() const
{
    return SituacaoDoUsuario(ComboBox_Tipo->currentIndex());
}

void TForm_Exportar::ContarUsuarios()
{
    if (empresa().isEmpty())
        return;
    // The ktrm:: prefix is needed: inside the class the bare name finds the member function, which
    // takes no arguments.
    const int total = ktrm::ContarUsuarios(sessao_.banco(), empresa(), situacao());
    if (total == 0)
        sessao_.dialogos().mensagem(MensagemUsuariosNaoEncontrado);   // the count shown stays
    else
        RxCalcEdit_Usuarios->setText(QString::number(total));
}

void TForm_Exportar::SpeedButton_OrigemClick()
{
    // cleanPath() below removes a doubled separator, so a configured folder that ends in "/" still
    // gives a well-formed path.
    const QString proposto =
        PastaDeExportacao(sessao_.configuracao()) + QLatin1Char('/') + NomeDoArquivoDeUsuarios(DBLookupComBox_Empresa->currentText());
    if (const auto arquivo = sessao_.dialogos().salvarArquivo(QStringLiteral("Destino"), QDir::cleanPath(proposto),
                                                              QStringLiteral("Arquivo Texto (*.Txt *.TXT *.txt)"))) {
        Edit_Destino->setText(ComExtensaoTxt(*arquivo));
        BitBtn_Confirmar->setEnabled(true);
    }
}

void TForm_Exportar::BitBtn_ConfirmarClick()
{
    if (Edit_Destino->text().trimmed().isEmpty()) {
        sessao_.dialogos().recusar(Edit_Destino, MensagemArquivoDestinoNaoInformado, ui::TipoDeCaixa::Erro);
        return;
    }
    if (empresa().isEmpty())
        return;
    // Stays empty on success. It is shown after the inner block ends, so the progress object is
    // destroyed before a message box opens.
    QString falha;
    {
        ProgressoDaTroca progresso(this, nullptr);
        try {
            ExportarUsuarios(sessao_.banco(), empresa(), situacao(), Edit_Destino->text(), progresso.callback());
        } catch (const Recusa &r) {
            falha = r.mensagem();
        } catch (const db::ErroBanco &e) {
            falha = e.textoDoServidor();
        }
    }
    if (!falha.isEmpty())
        sessao_.dialogos().erro(falha);
    else
        sessao_.dialogos().mensagem(MensagemTransferenciaTerminada);
}

}  // namespace ktrm
