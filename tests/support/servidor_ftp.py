"""FTP server for the tests, on 127.0.0.1 only.

Serves one read-only folder to one user. Prints the port it listens on
(chosen by the system) on its first line, then serves until killed.

  servidor_ftp.py PASTA USUARIO SENHA [--metade] [--lento BYTES_POR_SEGUNDO]
                  [--tls CERT KEY]

--metade  reports every file's full size but sends only its first half,
          then closes the data connection as if the transfer had ended.
--lento   limits the data connection to that many bytes per second.
--tls     explicit TLS: AUTH TLS required before USER, data channel protected
          (slowed too with --lento).
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class MetadeDoArquivo:
    """A file that ends at half its size: the server believes it sent all."""

    def __init__(self, arquivo, tamanho):
        self._arquivo = arquivo
        self._restante = tamanho // 2
        self.name = arquivo.name

    @property
    def closed(self):
        return self._arquivo.closed

    def read(self, n=-1):
        if self._restante <= 0:
            return b""
        if n < 0 or n > self._restante:
            n = self._restante
        dados = self._arquivo.read(n)
        self._restante -= len(dados)
        return dados

    def seek(self, *args):
        return self._arquivo.seek(*args)

    def close(self):
        self._arquivo.close()


class SistemaPelaMetade(AbstractedFS):
    def open(self, filename, mode):
        arquivo = super().open(filename, mode)
        if "r" in mode:
            return MetadeDoArquivo(arquivo, self.getsize(filename))
        return arquivo


def main():
    p = argparse.ArgumentParser()
    p.add_argument("pasta")
    p.add_argument("usuario")
    p.add_argument("senha")
    p.add_argument("--metade", action="store_true")
    p.add_argument("--lento", type=int, default=0)
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    a = p.parse_args()

    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.senha, a.pasta, perm="elr")

    if a.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DadosTls(TLS_DTPHandler):
            # The client opens its TLS handshake on the data connection as
            # soon as it connects, before the transfer command: the handler
            # takes an early read for a closed connection unless it is read
            # while the handshake goes on.
            def readable(self):
                return self._ssl_accepting or super().readable()

        class Atendente(TLS_FTPHandler):
            certfile = a.tls[0]
            keyfile = a.tls[1]
            tls_control_required = True
            tls_data_required = True
            dtp_handler = DadosTls
    else:
        class Atendente(FTPHandler):
            pass

    Atendente.authorizer = autorizador
    Atendente.passive_ports = None
    Atendente.use_sendfile = False
    if a.metade:
        Atendente.abstracted_fs = SistemaPelaMetade
    if a.lento > 0:
        # Slowed on top of the data connection the server already has, so
        # with --tls it stays protected.
        bases = (ThrottledDTPHandler,)
        if a.tls:
            bases = (Atendente.dtp_handler,) + bases

        class Lento(*bases):
            read_limit = a.lento
            write_limit = a.lento
        Atendente.dtp_handler = Lento

    import logging
    logging.basicConfig(level=logging.WARNING)
    servidor = FTPServer(("127.0.0.1", 0), Atendente)
    print(servidor.address[1], flush=True)
    servidor.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
