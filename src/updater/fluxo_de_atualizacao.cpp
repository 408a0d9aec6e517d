/*
 * Takes an update from the connection to the start of the new program. The first successful step
 * lists the server folder and makes the choice visible; from then on each call downloads the
 * chosen module, replaces its program and starts it. Each step reports through tela_ and returns
 * whether the window stays open or closes. Failures up to the download return Continua with the
 * choice still visible, so the operator can simply press again.
 */
#include "fluxo_de_atualizacao.h"

#include "modulos.h"
#include "platform/files/extracao.h"
#include "platform/files/ouvinte_local.h"

#include <QDir>
#include <QProcess>

namespace ktrm::atualizador {

FluxoDeAtualizacao::FluxoDeAtualizacao(net::ConfiguracaoDeAtualizacao configuracao, QString pasta,
                                       TelaDoAtualizador &tela, Iniciador iniciar)
    : configuracao_(std::move(configuracao))
    , pasta_(std::move(pasta))
    , tela_(tela)
    , iniciar_(std::move(iniciar))
{
    // The default copies the member pasta_, because the parameter has already been moved from. The
    // program is started detached so that it lives on after the updater closes.
    if (!iniciar_)
        iniciar_ = [pasta = pasta_](const QString &programa) {
            return QProcess::startDetached(programa, {}, pasta);
        };
    // The session and the progress callbacks capture this, so the object has to stay at one
    // address while they exist.
    ftp_ = std::make_unique<net::SessaoFtp>(configuracao_.servidor,
                                            [this](const QString &linha) { tela_.registro(linha); });
    acompanhamento_.inicio = [this](qint64 total) { tela_.inicioDaTransferencia(total); };
    acompanhamento_.andamento = [this](qint64 recebidos, qint64 total, const net::TextosDeProgresso &textos) {
        tela_.andamento(recebidos, total, textos);
    };
}

FluxoDeAtualizacao::~FluxoDeAtualizacao() = default;

void FluxoDeAtualizacao::desconectar()
{
    ftp_->fechar();
    tela_.status(net::texto::Desconectado);
}

FluxoDeAtualizacao::Fim FluxoDeAtualizacao::avancar(int modulo)
{
    if (!escolhaVisivel_)
        return conectar();
    return atualizar(modulo);
}

FluxoDeAtualizacao::Fim FluxoDeAtualizacao::conectar()
{
    // The listing only proves that server and folder can be reached; its contents are not used. On
    // failure escolhaVisivel_ stays false, and the next press connects again.
    const net::ResultadoFtp r = ftp_->listar(configuracao_.pasta);
    if (!r.ok()) {
        tela_.registro(r.erro);
        tela_.status(net::texto::Desconetado);
        tela_.mensagem(net::texto::erroDeConexao(configuracao_.suporte));
        return Fim::Continua;
    }
    escolhaVisivel_ = true;
    tela_.status(net::texto::Conectado);
    return Fim::Continua;
}

FluxoDeAtualizacao::Fim FluxoDeAtualizacao::atualizar(int modulo)
{
    // Covers the -1 of an empty choice and keeps the index into modulos() within range.
    if (modulo < 0 || modulo >= QuantidadeDeModulos) {
        tela_.mensagem(texto::EscolhaUmModulo);
        return Fim::Continua;
    }
    const Modulo &m = modulos()[size_t(modulo)];
    // Checked before the download so that no transfer is spent on a module that is open. It may
    // still be opened meanwhile, which substituir handles as ProgramaAberto.
    if (files::instanciaExiste(m.classe)) {
        tela_.mensagem(net::texto::fecharModulo(m.mensagem));
        return Fim::Continua;
    }
    tela_.aguarde(texto::Aguarde + m.mensagem);

    const net::ResultadoDoDownload r = net::baixarAssinado(*ftp_, configuracao_.pasta, m.arquivo, pasta_,
                                                           configuracao_.chavePublica, acompanhamento_);
    if (!r.erro.isEmpty())
        tela_.registro(r.erro);

    // Only Completo leaves the switch; a failed transfer or a refused signature returns before
    // anything is replaced.
    switch (r.situacao) {
    case net::ResultadoDoDownload::FalhaNaTransferencia:
        tela_.fimDaTransferencia(false);
        tela_.mensagem(r.cancelado ? net::texto::downloadCancelado(m.arquivo)
                                   : net::texto::erroDeDownload(m.arquivo, configuracao_.suporte));
        return Fim::Continua;
    case net::ResultadoDoDownload::AssinaturaRecusada:
        tela_.fimDaTransferencia(false);
        tela_.mensagem(net::texto::naoFoiPossivelAtualizar(m.mensagem, r.causa));
        return Fim::Continua;
    case net::ResultadoDoDownload::Completo:
        break;
    }
    tela_.status(net::texto::TransferenciaCompleta);
    legenda_ = texto::AvancarPonto;
    tela_.fimDaTransferencia(true);
    return substituir(modulo, r.arquivo);
}

FluxoDeAtualizacao::Fim FluxoDeAtualizacao::substituir(int modulo, const QString &arquivo)
{
    const Modulo &m = modulos()[size_t(modulo)];
    // Nothing after this point uses the connection, so it is not held open while the module is
    // being closed and unpacked.
    desconectar();

    const QString nome = files::nomeDoPrograma(m.executavel);
    const QString existente = files::acharIgnorandoCaixa(pasta_, nome);
    // An existing file keeps its own spelling: if the folder holds PROGRAMA.EXE and the name is
    // Programa.exe, the path uses PROGRAMA.EXE. On a case-sensitive file system the other spelling
    // would create a second file.
    const QString programa = QDir(pasta_).filePath(existente.isEmpty() ? nome : existente);
    const net::ResultadoDaSubstituicao s = net::substituirPrograma(
        m.classe, configuracao_.prazoDeFechamento, arquivo, m.executavel, programa,
        [this](qint64 feitos, qint64 total) { tela_.extracao(feitos, total); });
    if (s.situacao == net::ResultadoDaSubstituicao::ProgramaAberto) {
        // The next press downloads again: the step starts over.
        legenda_ = texto::Avancar;
        tela_.mensagem(net::texto::fecharModulo(m.mensagem));
        return Fim::Continua;
    }
    // This case does not return: after the message the flow still goes on to start a program.
    if (s.situacao == net::ResultadoDaSubstituicao::FalhaNaExtracao)
        tela_.mensagem(net::texto::naoFoiPossivelAtualizar(m.mensagem, s.causa));

    // The downloaded archive is expected to be in the folder still. If it is not, nothing is
    // started and the caption goes back so the step can be repeated.
    if (files::acharIgnorandoCaixa(pasta_, m.arquivo).isEmpty()) {
        legenda_ = texto::Avancar;
        tela_.mensagem(texto::ProblemaNaExecucao + QLatin1Char('\n') + texto::NaoLocalizado + pasta_);
        return Fim::Continua;
    }
    // The old program when the new one could not be unpacked.
    if (!QFile::exists(programa) || !iniciar_(programa)) {
        tela_.mensagem(texto::ProblemaNaExecucao + QLatin1Char('\n') + texto::ExecuteNovamente);
        return Fim::FecharAtualizador;
    }
    return Fim::FecharAtualizador;
}

}  // namespace ktrm::atualizador
