/*
 * Fetches the updater program by FTP, has its signature checked and installs it in the program's
 * folder. conectar leads to baixar, which leads to finalizar, and each returns at its first
 * failure a Resultado with the text for the operator. arquivo_ remembers the downloaded file, so
 * finalizar() can be called again without another transfer. Progress goes out through the
 * callbacks in eventos_.
 */
#include "download_do_atualizador.h"

#include "platform/files/extracao.h"
#include "platform/files/ouvinte_local.h"

#include <QDir>

namespace ktrm {

// The search ignores letter case because the installed file may be spelled differently on a
// case-sensitive file system; an empty result means that it is not there.
QString atualizador::programa(const QString &pasta)
{
    const QString nome = files::acharIgnorandoCaixa(pasta, files::nomeDoPrograma(Executavel));
    return nome.isEmpty() ? QString() : QDir(pasta).filePath(nome);
}

DownloadDoAtualizador::DownloadDoAtualizador(net::ConfiguracaoDeAtualizacao configuracao, QString pasta,
                                             Eventos eventos)
    : configuracao_(std::move(configuracao))
    , pasta_(std::move(pasta))
    , eventos_(std::move(eventos))
{
    // The callback captures `this`, so the object must stay at the same address while the session
    // lives.
    ftp_ = std::make_unique<net::SessaoFtp>(configuracao_.servidor, [this](const QString &linha) {
        if (eventos_.registro)
            eventos_.registro(linha);
    });
    acompanhamento_.inicio = eventos_.inicio;
    acompanhamento_.andamento = eventos_.andamento;
}

DownloadDoAtualizador::~DownloadDoAtualizador() = default;

void DownloadDoAtualizador::desconectar()
{
    ftp_->fechar();
}

DownloadDoAtualizador::Resultado DownloadDoAtualizador::conectar()
{
    // The listing serves as the connection test: its success counts, and its entries are not used.
    const net::ResultadoFtp r = ftp_->listar(configuracao_.pasta);
    if (!r.ok()) {
        if (eventos_.registro)
            eventos_.registro(r.erro);
        if (eventos_.status)
            eventos_.status(net::texto::Desconetado);
        return {net::texto::erroDeConexao(configuracao_.suporte), true, true, false};
    }
    if (eventos_.status)
        eventos_.status(net::texto::Conectado);
    return baixar();
}

DownloadDoAtualizador::Resultado DownloadDoAtualizador::baixar()
{
    // Tested before the transfer, so nothing is downloaded while the updater is running.
    if (files::instanciaExiste(atualizador::Classe))
        return {texto::AtualizadorAbertoAoBaixar, false, false, true};

    const net::ResultadoDoDownload r = net::baixarAssinado(*ftp_, configuracao_.pasta, atualizador::Arquivo, pasta_,
                                                           configuracao_.chavePublica, acompanhamento_);
    if (!r.erro.isEmpty() && eventos_.registro)
        eventos_.registro(r.erro);
    // Told before the outcomes part, so a started download is closed for the listener on failure
    // and cancellation too; the value is true just for Completo.
    if (eventos_.fim)
        eventos_.fim(r.situacao == net::ResultadoDoDownload::Completo);
    switch (r.situacao) {
    case net::ResultadoDoDownload::FalhaNaTransferencia:
        // A cancelled transfer arrives as a failure too, and this flag separates the operator's
        // choice from an FTP error.
        if (r.cancelado)
            return {net::texto::downloadCancelado(atualizador::Nome), false, true, true};
        return {net::texto::erroDeDownload(atualizador::Nome, configuracao_.suporte), true, true, true};
    case net::ResultadoDoDownload::AssinaturaRecusada:
        return {net::texto::naoFoiPossivelAtualizar(atualizador::Nome, r.causa), true, false, true};
    case net::ResultadoDoDownload::Completo:
        break;
    }
    if (eventos_.status)
        eventos_.status(net::texto::TransferenciaCompleta);
    // Must be set before finalizar, which may find the updater open and have to be repeated.
    arquivo_ = r.arquivo;
    return finalizar(r.arquivo);
}

DownloadDoAtualizador::Resultado DownloadDoAtualizador::finalizar()
{
    return finalizar(arquivo_);
}

DownloadDoAtualizador::Resultado DownloadDoAtualizador::finalizar(const QString &arquivo)
{
    // The file is local by now, so the session is not needed during the wait for the updater to
    // close.
    desconectar();
    const QString existente = atualizador::programa(pasta_);
    // An existing file keeps its own spelling: if the folder has "ABC.exe" and the expected name
    // is "Abc.exe", "ABC.exe" is replaced and no second copy appears beside it.
    const QString destino =
        existente.isEmpty() ? QDir(pasta_).filePath(files::nomeDoPrograma(atualizador::Executavel)) : existente;
    const net::ResultadoDaSubstituicao s =
        net::substituirPrograma(atualizador::Classe, configuracao_.prazoDeFechamento, arquivo, atualizador::Executavel,
                                destino, eventos_.extracao);
    switch (s.situacao) {
    case net::ResultadoDaSubstituicao::ProgramaAberto:
        return {net::texto::fecharModulo(atualizador::Nome), false, false, false, false, true};
    case net::ResultadoDaSubstituicao::FalhaNaExtracao:
        return {net::texto::naoFoiPossivelAtualizar(atualizador::Nome, s.causa), true, false, false, true};
    case net::ResultadoDaSubstituicao::Substituido:
        break;
    }
    return {texto::AtualizadorInstalado, false, true, false};
}

}  // namespace ktrm
