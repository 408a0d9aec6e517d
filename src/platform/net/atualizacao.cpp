/*
 * Carries out an update in steps: reads the settings, downloads an archive with its signature, and
 * puts the program inside it in place of the installed one, building the operator's messages and
 * progress texts along the way. baixarAssinado works in a fixed order of signature, size, archive,
 * check and rename, with guards that delete its temporary files on every early return.
 * substituirPrograma is a separate step that makes no signature check itself, so it relies on
 * being given an archive that baixarAssinado completed.
 */
#include "atualizacao.h"

#include "platform/files/assinatura.h"
#include "platform/files/extracao.h"
#include "platform/files/ouvinte_local.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <filesystem>

namespace ktrm::net {

namespace {
const QString Grupo = QStringLiteral("Atualizacao/");

void soDoDono(const QString &arquivo)
{
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
}
}  // namespace

QString ConfiguracaoDeAtualizacao::arquivo(const QString &pastaDoPrograma)
{
    return QDir(pastaDoPrograma).filePath(QStringLiteral("CorveloNetUpDate.Ini"));
}

ConfiguracaoDeAtualizacao ConfiguracaoDeAtualizacao::ler(const QString &pastaDoPrograma)
{
    ConfiguracaoDeAtualizacao c;
    const QString nome = arquivo(pastaDoPrograma);
    if (!QFile::exists(nome)) {
        c.gravar(pastaDoPrograma);
        return c;
    }
    // Narrowed on each read too, since the file may have been put there or edited with wider
    // permissions.
    soDoDono(nome);
    QSettings s(nome, QSettings::IniFormat);
    c.servidor.servidor = s.value(Grupo + QStringLiteral("Servidor")).toString();
    // The default stands in only for a missing key; text that is not a number becomes 0.
    c.servidor.porta = s.value(Grupo + QStringLiteral("Porta"), 21).toInt();
    c.servidor.usuario = s.value(Grupo + QStringLiteral("Usuario")).toString();
    c.servidor.senha = s.value(Grupo + QStringLiteral("Senha")).toString();
    // The struct's own default is passed back in, so a missing key keeps it, while a key present
    // but empty gives an empty folder.
    c.pasta = s.value(Grupo + QStringLiteral("Pasta"), c.pasta).toString();
    c.chavePublica = s.value(Grupo + QStringLiteral("ChavePublica")).toString().toLatin1();
    c.suporte = s.value(Grupo + QStringLiteral("Suporte"), c.suporte).toString();
    c.servidor.certificadoCA = s.value(Grupo + QStringLiteral("CertificadoCA")).toString();
    c.servidor.servidorSemTls = s.value(Grupo + QStringLiteral("ServidorSemTLS")).toString();
    // The file holds whole seconds and the field milliseconds: 30 becomes 30000 ms.
    c.prazoDeFechamento = std::chrono::seconds(s.value(Grupo + QStringLiteral("PrazoDeFechamento"), 30).toInt());
    return c;
}

void ConfiguracaoDeAtualizacao::gravar(const QString &pastaDoPrograma) const
{
    const QString nome = arquivo(pastaDoPrograma);
    // Created private before the password is written into it.
    if (!QFile::exists(nome)) {
        QFile f(nome);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    soDoDono(nome);
    QSettings s(nome, QSettings::IniFormat);
    s.setValue(Grupo + QStringLiteral("Servidor"), servidor.servidor);
    s.setValue(Grupo + QStringLiteral("Porta"), servidor.porta);
    s.setValue(Grupo + QStringLiteral("Usuario"), servidor.usuario);
    s.setValue(Grupo + QStringLiteral("Senha"), servidor.senha);
    s.setValue(Grupo + QStringLiteral("Pasta"), pasta);
    s.setValue(Grupo + QStringLiteral("ChavePublica"), QString::fromLatin1(chavePublica));
    s.setValue(Grupo + QStringLiteral("Suporte"), suporte);
    s.setValue(Grupo + QStringLiteral("CertificadoCA"), servidor.certificadoCA);
    s.setValue(Grupo + QStringLiteral("ServidorSemTLS"), servidor.servidorSemTls);
    // The cast drops fractions of a second: 1500 ms is stored as 1 and read back as 1000 ms.
    s.setValue(Grupo + QStringLiteral("PrazoDeFechamento"),
               qint64(std::chrono::duration_cast<std::chrono::seconds>(prazoDeFechamento).count()));
    // Writes the values out now rather than when `s` is destroyed, so the permissions set next
    // apply to the file as written.
    s.sync();
    soDoDono(nome);
}

namespace texto {

QString erroDeConexao(const QString &suporte)
{
    return QStringLiteral("Erro de Conexão! \n"
                          "O Software não conseguiu alcançar o servidor de atualização para efetuar a conexão! "
                          "Este erro pode ocorrer pelos seguintes motivos...\n"
                          "1º - Pode ser que o servidor não esteja atendendo no momento\n"
                          "     Neste Caso, tente fazer a atualização mais tarde, ou entre em contato\n"
                          "     com ")
           + suporte
           + QStringLiteral("\n"
                            "2º - Verifique se seu computador esta conectado na Internet");
}

QString erroDeDownload(const QString &arquivo, const QString &suporte)
{
    return QStringLiteral("Erro de conexão!\nO Software não conseguiu alcançar o arquivo ") + arquivo
           + QStringLiteral("\npara efetuar o Download! Este erro pode ocorrer pelos seguintes motivos...\n"
                            "1º - Verifique se seu computador esta conectado na Internet, pois a conexão pode ter\n"
                            "     sido desconectada, isso pode acontecer se você conectar e demorar muito para fazer o\n"
                            "     DownLoad do Modulo\n"
                            "2º - Pode ser que o Modulo não esteja disponível para DownLoad no momento\n"
                            "     Neste Caso, tente fazer a atualização mais tarde, ou entre em contato\n")
           + suporte;
}

QString downloadCancelado(const QString &arquivo)
{
    return QStringLiteral("Download cancelado!\nO Download do arquivo ") + arquivo
           + QStringLiteral(" foi cancelado pelo usuário e nada foi atualizado.");
}

QString naoFoiPossivelAtualizar(const QString &palavra, const QString &causa)
{
    QString t = QStringLiteral("Não foi possível atualizar o Modulo ") + palavra
                + QStringLiteral("!\nFavor tentar novamente...");
    if (!causa.isEmpty())
        t += QLatin1Char('\n') + causa;
    return t;
}

QString fecharModulo(const QString &palavra)
{
    return QStringLiteral("Você precisa fechar o modulo ") + palavra
           + QStringLiteral("\npara continuar com a atualização");
}

}  // namespace texto

// Speed is the average since the start, and the time left assumes it holds. For 1048576 of 3145728
// bytes after 2000 ms: 1024 KB in 2 s is 512 KB/s, the remaining 2048 KB take 4 s, and the text
// ends in "Tempo Restante  0: 0: 4".
TextosDeProgresso textosDeProgresso(qint64 recebidos, qint64 total, qint64 decorridoMs, const QLocale &local)
{
    const double segundos = double(decorridoMs) / 1000.0;
    // With no time elapsed the speed is 0, which avoids a division by zero and leaves the time
    // text empty.
    const double velocidade = segundos > 0 ? double(recebidos) / 1024.0 / segundos : 0.0;
    QString tempo;
    if (velocidade > 0) {
        // Time left when the size is known; otherwise the time so far.
        qint64 s = decorridoMs / 1000;
        // The floor of 0 keeps the time from going negative when more bytes arrive than the
        // announced total.
        if (total > 0)
            s = qint64(double(std::max<qint64>(0, total - recebidos)) / 1024.0 / velocidade);
        // Fields are padded with blanks, not zeros: 3725 s reads " 1: 2: 5".
        tempo = QStringLiteral("Tempo Restante ")
                + QString::asprintf("%2d:%2d:%2d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    }
    QLocale semGrupos = local;
    // Affects the speed alone; the byte counts are formatted with the caller's locale unchanged.
    semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
    return {QStringLiteral("Bytes Recebidos ") + local.toString(recebidos) + QLatin1Char('/')
                + local.toString(std::max<qint64>(0, total)) + QStringLiteral(" - ")
                + local.toString(double(recebidos) / 1024.0 / 1024.0, 'f', 2) + QStringLiteral("MB"),
            QStringLiteral("Velocidade da Transferência ") + semGrupos.toString(velocidade, 'f', 2)
                + QStringLiteral(" KB/s; ") + tempo};
}

namespace {

// A temporary file in `pasta` that is removed unless kept.
QString temporario(const QString &pasta, const QString &nome)
{
    // Placed in the destination folder so that the final rename stays within one file system. The
    // X's are replaced by a unique suffix.
    QTemporaryFile t(QDir(pasta).filePath(QStringLiteral(".%1.XXXXXX").arg(nome)));
    // The file must outlive this object, because only its name is returned; deleting it passes to
    // the caller's Apagar. An empty name means it could not be created.
    t.setAutoRemove(false);
    if (!t.open())
        return {};
    return t.fileName();
}

// Deletes the named file when it leaves scope. An empty name disarms it. A copy would delete the
// same file a second time, so keep one guard per file.
struct Apagar {
    QString arquivo;
    ~Apagar()
    {
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
    }
};

}  // namespace

ResultadoDoDownload baixarAssinado(SessaoFtp &ftp, const QString &pastaRemota, const QString &arquivo,
                                   const QString &pastaLocal, const QByteArray &chavePublica,
                                   Acompanhamento &acompanhamento)
{
    // Cleared so one object can serve several downloads; a cancel set before this call is
    // therefore forgotten.
    acompanhamento.cancelar = false;
    QElapsedTimer relogio;
    relogio.start();
    // Returning false makes the transfer stop. The clock is captured by reference, so the restart
    // before the archive's transfer also applies here.
    const ProgressoFtp progresso = [&](qint64 recebidos, qint64 total) {
        if (acompanhamento.cancelar)
            return false;
        if (acompanhamento.andamento)
            acompanhamento.andamento(recebidos, total, textosDeProgresso(recebidos, total, relogio.elapsed()));
        return true;
    };
    // Starts as FalhaNaTransferencia, so the early returns below set `situacao` only when the
    // cause is the signature or the key.
    ResultadoDoDownload r;
    // Checked before any request: without a usable key nothing downloaded could be accepted.
    if (!files::chavePublicaValida(chavePublica)) {
        r.situacao = ResultadoDoDownload::AssinaturaRecusada;
        r.causa = QStringLiteral("Nenhuma chave pública de atualização está configurada (ChavePublica)");
        return r;
    }
    const QString nomeDaAssinatura = arquivo + QStringLiteral(".sig");
    Apagar assinatura{temporario(pastaLocal, nomeDaAssinatura)};
    Apagar pacote{temporario(pastaLocal, arquivo)};
    if (assinatura.arquivo.isEmpty() || pacote.arquivo.isEmpty()) {
        r.causa = QStringLiteral("Não foi possível gravar na pasta %1").arg(pastaLocal);
        return r;
    }

    // 64 bytes: the progress shown is the archive's, but a cancel counts.
    const ResultadoFtp sig = ftp.baixar(pastaRemota, nomeDaAssinatura, assinatura.arquivo,
                                        [&](qint64, qint64) { return !acompanhamento.cancelar; });
    if (!sig.ok()) {
        r.erro = sig.erro;
        r.cancelado = sig.situacao == ResultadoFtp::Cancelado;
        // A missing .sig is reported as a refused signature rather than a transfer failure, since
        // the server did answer.
        if (sig.situacao == ResultadoFtp::ArquivoAusente) {
            r.situacao = ResultadoDoDownload::AssinaturaRecusada;
            r.causa = QStringLiteral("A assinatura %1 não foi encontrada no servidor").arg(nomeDaAssinatura);
        }
        return r;
    }

    // An unknown size does not stop the download: the watcher gets -1 and baixar skips its length
    // comparison.
    const std::optional<qint64> tamanho = ftp.tamanho(pastaRemota, arquivo);
    // The speed and time left should count only the archive, not the signature and the size query
    // before it.
    relogio.restart();
    if (acompanhamento.inicio)
        acompanhamento.inicio(tamanho.value_or(-1));
    const ResultadoFtp dados = ftp.baixar(pastaRemota, arquivo, pacote.arquivo, progresso, tamanho);
    if (!dados.ok()) {
        r.erro = dados.erro;
        r.cancelado = dados.situacao == ResultadoFtp::Cancelado;
        return r;
    }

    QFile f(assinatura.arquivo);
    // Reading one byte beyond a signature's length lets an overlong file show as overlong instead
    // of being cut to a plausible size. A file that cannot be opened gives an empty signature.
    const QByteArray assinado = f.open(QIODevice::ReadOnly) ? f.read(files::TamanhoDaAssinatura + 1) : QByteArray();
    if (!files::verificarArquivo(chavePublica, pacote.arquivo, assinado)) {
        r.situacao = ResultadoDoDownload::AssinaturaRecusada;
        r.causa = QStringLiteral("A assinatura do arquivo %1 não confere").arg(arquivo);
        return r;
    }

    // When a name differing only in case is found, the archive takes that name, so an existing
    // "PACOTE.ZIP" is replaced instead of gaining a sibling "Pacote.zip".
    const QString existente = files::acharIgnorandoCaixa(pastaLocal, arquivo);
    const QString destino = QDir(pastaLocal).filePath(existente.isEmpty() ? arquivo : existente);
    std::error_code erro;
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do. The
    // error_code overload reports failure without throwing, and the old archive then remains.
    std::filesystem::rename(std::filesystem::path(pacote.arquivo.toStdU16String()),
                            std::filesystem::path(destino.toStdU16String()), erro);
    if (erro) {
        r.causa = QStringLiteral("Não foi possível gravar %1").arg(destino);
        return r;
    }
    // QTemporaryFile creates its files for the owner alone; the finished archive must be readable
    // by other users.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Disarms the guard, since the temporary name no longer belongs to this download.
    pacote.arquivo.clear();
    r.situacao = ResultadoDoDownload::Completo;
    r.arquivo = destino;
    return r;
}

ResultadoDaSubstituicao substituirPrograma(const QString &classe, std::chrono::milliseconds prazo,
                                           const QString &arquivo, const QString &entrada, const QString &destino,
                                           const std::function<void(qint64, qint64)> &progresso)
{
    if (files::instanciaExiste(classe)) {
        // The result is ignored on purpose of the wait below: if the program ended in between, no
        // one receives the request and aguardarSaida returns true at once.
        files::pedirFechamento(classe);
        if (!files::aguardarSaida(classe, prazo))
            return {ResultadoDaSubstituicao::ProgramaAberto, {}};
    }
    // Reached only once nothing answers as `classe`, so `destino` is not replaced under a program
    // that still responds.
    const files::ResultadoDaExtracao r = files::extrairEntrada(arquivo, entrada, destino, progresso);
    if (!r.ok)
        return {ResultadoDaSubstituicao::FalhaNaExtracao, r.erro};
    return {ResultadoDaSubstituicao::Substituido, {}};
}

}  // namespace ktrm::net
