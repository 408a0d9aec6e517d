"""A TCP proxy for the tests in front of a PostgreSQL server, on 127.0.0.1.

Relays every connection as it is, except that it cuts one of them right
after a COMMIT: the server commits, the client never hears it, as when a
connection drops between a COMMIT and its reply. Prints the port it listens
on as its first line, "cortada" on a line of its own once it has cut, then
serves until killed.

  proxy_de_corte.py HOST PORTA --corte N [--recusar | --recusar-por S] [--antes]

--corte N         the Nth COMMIT sent through the proxy (simple queries,
                  counted over all its connections) is forwarded; once the
                  server's reply arrives it is dropped and both sides are
                  closed. Only once.
--antes           the COMMIT itself is dropped instead and the connection
                  cut: the server never gets it and rolls the work back.
--recusar         after the cut every new connection is closed as soon as it
                  is accepted, as if the server were still away, until a line
                  "religar" comes on the standard input (answered "religado").
--recusar-por S   the same for S seconds after the cut, then by itself.

The proxy answers an SSL or GSS encryption request with "N" itself, so the
client talks in the clear and its statements can be read.
"""
import argparse
import socket
import struct
import sys
import threading
import time

PEDIDO_SSL = 80877103
PEDIDO_GSS = 80877104


class Estado:
    def __init__(self, corte, recusar, recusar_por, antes):
        self.trava = threading.Lock()
        self.corte = corte
        self.commits = 0
        self.recusar = recusar
        self.recusar_por = recusar_por
        self.antes = antes
        self.cortou = False
        self.hora_do_corte = 0.0

    def recusando(self):
        if not self.cortou:
            return False
        return self.recusar or time.monotonic() - self.hora_do_corte < self.recusar_por


def ouvir_comandos(estado):
    for linha in sys.stdin:
        if linha.strip() == "religar":
            with estado.trava:
                estado.recusar = False
                estado.recusar_por = 0.0
            print("religado", flush=True)


def ler_exato(sock, n):
    dados = b""
    while len(dados) < n:
        parte = sock.recv(n - len(dados))
        if not parte:
            raise ConnectionError("fechada")
        dados += parte
    return dados


def fechar(*socks):
    for s in socks:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        try:
            s.close()
        except OSError:
            pass


def do_servidor(servidor, cliente, conexao, estado):
    """Server to client: relayed until the cut, whose reply is dropped."""
    try:
        while True:
            dados = servidor.recv(65536)
            if not dados:
                break
            if conexao["cortar"].is_set():
                break
            cliente.sendall(dados)
    except OSError:
        pass
    if conexao["cortar"].is_set() and not estado.antes:
        print("cortada", flush=True)
    fechar(cliente, servidor)


def do_cliente(cliente, servidor, conexao, estado):
    """Client to server, message by message, counting the COMMITs."""
    try:
        # Untyped messages until the startup message.
        while True:
            tamanho = struct.unpack("!I", ler_exato(cliente, 4))[0]
            corpo = ler_exato(cliente, tamanho - 4)
            codigo = struct.unpack("!I", corpo[:4])[0] if len(corpo) >= 4 else 0
            if codigo in (PEDIDO_SSL, PEDIDO_GSS):
                cliente.sendall(b"N")
                continue
            servidor.sendall(struct.pack("!I", tamanho) + corpo)
            break
        while True:
            tipo = ler_exato(cliente, 1)
            tamanho = struct.unpack("!I", ler_exato(cliente, 4))[0]
            corpo = ler_exato(cliente, tamanho - 4)
            if tipo == b"Q":
                texto = corpo.split(b"\0", 1)[0].decode("utf-8", "replace")
                if texto.strip().rstrip(";").strip().upper() == "COMMIT":
                    with estado.trava:
                        estado.commits += 1
                        if not estado.cortou and estado.commits == estado.corte:
                            estado.cortou = True
                            estado.hora_do_corte = time.monotonic()
                            conexao["cortar"].set()
                            if estado.antes:
                                print("cortada", flush=True)
                                break
            servidor.sendall(tipo + struct.pack("!I", tamanho) + corpo)
    except (OSError, ConnectionError):
        pass
    if not conexao["cortar"].is_set() or estado.antes:
        fechar(cliente, servidor)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("host")
    p.add_argument("porta", type=int)
    p.add_argument("--corte", type=int, required=True)
    p.add_argument("--recusar", action="store_true")
    p.add_argument("--recusar-por", type=float, default=0.0)
    p.add_argument("--antes", action="store_true")
    a = p.parse_args()
    estado = Estado(a.corte, a.recusar, a.recusar_por, a.antes)

    escuta = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    escuta.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    escuta.bind(("127.0.0.1", 0))
    escuta.listen(64)
    print(escuta.getsockname()[1], flush=True)
    threading.Thread(target=ouvir_comandos, args=(estado,), daemon=True).start()
    while True:
        cliente, _ = escuta.accept()
        with estado.trava:
            recusada = estado.recusando()
        if recusada:
            fechar(cliente)
            continue
        try:
            servidor = socket.create_connection((a.host, a.porta))
        except OSError:
            fechar(cliente)
            continue
        for s in (cliente, servidor):
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conexao = {"cortar": threading.Event()}
        threading.Thread(target=do_servidor, args=(servidor, cliente, conexao, estado), daemon=True).start()
        threading.Thread(target=do_cliente, args=(cliente, servidor, conexao, estado), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
