#include "dialogos.h"

#include "mascara.h"
#include "navegador_de_teclas.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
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

// A file's kind by its name alone: "Pasta", "Arquivo TXT".
QString tipoDoArquivo(const QFileInfo &info)
{
    if (info.isDir())
        return info.isRoot() ? QStringLiteral("Unidade") : QStringLiteral("Pasta");
    return info.suffix().isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo ") + info.suffix().toUpper();
}

// Icons and kinds judged by name and folder only. Qt's own provider opens
// each file it lists to guess its type from its first bytes; in the
// program's folder those are the database's files, and closing any
// descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's included: another process would then take the database for
// unused, checkpoint it and delete the log the program still writes into.
class IconesPeloNome final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QFileIconProvider::icon(Drive);
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo &info) const override { return tipoDoArquivo(info); }
};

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
            return tipoDoArquivo(info);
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
    IconesPeloNome icones;   // borrowed by the dialog: made before it, gone after it
    // Made on the last folder visited (folders are looked at by name), and
    // sent to the proposed file only once it judges files by name: Qt looks
    // a proposed file up as soon as it is given one.
    QFileDialog dialogo(janelaAtiva(), titulo, QString(), filtro);
    dialogo.setObjectName(QStringLiteral("DialogoDeArquivo"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    // Only a dialog of Qt's own widgets takes it: after the option above.
    dialogo.setIconProvider(&icones);
    dialogo.setAcceptMode(modo);
    dialogo.setFileMode(modo == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialogo.setProxyModel(new ListaDeArquivos(&dialogo));
    if (!inicial.isEmpty()) {
        // A folder opens as it is; a file, relative to the working folder as
        // Qt takes it, opens its folder with its name proposed.
        const QFileInfo proposto(inicial);
        if (proposto.isDir()) {
            dialogo.setDirectory(proposto.absoluteFilePath());
        } else {
            if (proposto.absoluteDir().exists())
                dialogo.setDirectory(proposto.absolutePath());
            dialogo.selectFile(proposto.fileName());
        }
    }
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
