#include "dialogos.h"

#include "mascara.h"
#include "navegador_de_teclas.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace ktrm::ui {

void Dialogos::recusar(QWidget *campo, const QString &texto, TipoDeCaixa caixa)
{
    switch (caixa) {
    case TipoDeCaixa::Mensagem:
        mensagem(texto);
        break;
    case TipoDeCaixa::Aviso:
        aviso(texto);
        break;
    case TipoDeCaixa::Erro:
        erro(texto);
        break;
    }
    if (campo)
        devolverFoco(campo);
}

static QWidget *janelaAtiva()
{
    return QApplication::activeWindow();
}

namespace {

// The file list as the workstation reads it: kinds in Portuguese (Qt's own
// translations leave them in English) and dates as dd/MM/yyyy, whatever the
// machine's locale.
class ListaDeArquivos final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &indice, int papel) const override
    {
        auto *arquivos = qobject_cast<QFileSystemModel *>(sourceModel());
        if (papel != Qt::DisplayRole || !arquivos || indice.column() < 1)
            return QIdentityProxyModel::data(indice, papel);
        const QFileInfo info = arquivos->fileInfo(mapToSource(indice));
        switch (indice.column()) {
        case 1:
            return info.isDir() ? QVariant() : QVariant(QLocale().formattedDataSize(info.size()));
        case 2:
            if (info.isDir())
                return info.isRoot() ? QStringLiteral("Unidade") : QStringLiteral("Pasta");
            return info.suffix().isEmpty() ? QStringLiteral("Arquivo")
                                           : QStringLiteral("Arquivo ") + info.suffix().toUpper();
        case 3:
            return info.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(indice, papel);
        }
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole) {
            static const QStringList titulos{QStringLiteral("Nome"), QStringLiteral("Tamanho"),
                                             QStringLiteral("Tipo"), QStringLiteral("Data de modificação")};
            if (secao >= 0 && secao < titulos.size())
                return titulos.at(secao);
        }
        return QIdentityProxyModel::headerData(secao, orientacao, papel);
    }
};

// The program's own file dialog (never the desktop's), so it speaks the
// workstation's language and Enter on the name accepts.
std::optional<QString> escolherArquivo(QFileDialog::AcceptMode modo, const QString &titulo, const QString &inicial,
                                       const QString &filtro)
{
    QFileDialog dialogo(janelaAtiva(), titulo, inicial, filtro);
    dialogo.setObjectName(QStringLiteral("DialogoDeArquivo"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(modo);
    dialogo.setFileMode(modo == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialogo.setProxyModel(new ListaDeArquivos(&dialogo));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    const QString nome = dialogo.selectedFiles().constFirst();
    if (nome.isEmpty())
        return std::nullopt;
    return nome;
}

}  // namespace

void DialogosQt::mensagem(const QString &texto)
{
    QMessageBox::information(janelaAtiva(), titulo_, texto);
}

void DialogosQt::aviso(const QString &texto)
{
    QMessageBox::warning(janelaAtiva(), titulo_, texto);
}

void DialogosQt::erro(const QString &texto)
{
    QMessageBox::critical(janelaAtiva(), titulo_, texto);
}

bool DialogosQt::confirma(const QString &texto)
{
    return QMessageBox::question(janelaAtiva(), titulo_, texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

namespace {

// A question's dialog wide enough for its whole title: the title bar cuts
// what does not fit, and the title says what is asked ("Identificação do
// Servidor"). Room is left for the bar's icon and buttons.
void larguraDoTitulo(QDialog &dialogo, const QString &titulo)
{
    QFont fonte = dialogo.font();
    fonte.setBold(true);
    const int largura = qMax(dialogo.minimumWidth(), QFontMetrics(fonte).horizontalAdvance(titulo) + 160);
    dialogo.setMinimumWidth(largura);
    // A dialog whose layout fixes its size (the text input) takes its
    // width from its field, not from the dialog's own minimum.
    if (auto *campo = dialogo.findChild<QLineEdit *>()) {
        const QMargins m = dialogo.layout() ? dialogo.layout()->contentsMargins() : QMargins();
        campo->setMinimumWidth(largura - m.left() - m.right());
    }
}

}  // namespace

std::optional<QString> DialogosQt::pedeTexto(const QString &titulo, const QString &texto, const QString &padrao,
                                             bool mascarado)
{
    QInputDialog dialogo(janelaAtiva());
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(texto);
    dialogo.setTextEchoMode(mascarado ? QLineEdit::Password : QLineEdit::Normal);
    dialogo.setTextValue(padrao);
    larguraDoTitulo(dialogo, titulo);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.textValue();
}

std::optional<QString> DialogosQt::pedeComMascara(const QString &titulo, const QString &texto,
                                                  const QString &mascara)
{
    QDialog dialogo(janelaAtiva());
    dialogo.setWindowTitle(titulo);
    larguraDoTitulo(dialogo, titulo);
    auto *layout = new QVBoxLayout(&dialogo);
    layout->addWidget(new QLabel(texto));
    auto *campo = new QLineEdit;
    aplicarMascara(*campo, mascara);
    layout->addWidget(campo);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(botoes);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return textoComMascara(*campo);
}

std::optional<QString> DialogosQt::abrirArquivo(const QString &titulo, const QString &filtro)
{
    return escolherArquivo(QFileDialog::AcceptOpen, titulo, {}, filtro);
}

std::optional<QString> DialogosQt::salvarArquivo(const QString &titulo, const QString &nomeSugerido,
                                                 const QString &filtro)
{
    return escolherArquivo(QFileDialog::AcceptSave, titulo, nomeSugerido, filtro);
}

}  // namespace ktrm::ui
