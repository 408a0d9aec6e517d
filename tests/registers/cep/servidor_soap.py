#!/usr/bin/python3
"""Local stand-in for the postal-code research service, for tests only.

Listens on 127.0.0.1 (port 0: the system picks one, printed on the first
line), answers each POST by the CEP it finds in the request with a recorded
answer, and appends every request (method, path, headers, body) to --log.
"""
import argparse
import json
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape

DOCUMENTO_ACHADO = (
    '<ResponsePacket xmlns="urn:Microsoft.Search.Response"><Response><Range><Results>'
    '<Content xmlns="urn:Microsoft.Search.Response.Content">'
    '<P>Resultado da pesquisa</P>'
    '<P><Char>A sua busca retornou o seguinte resultado:</Char></P>'
    '<P>Avenida Paulista - de 1047 a 1865 - lado ímpar</P>'
    '<P>Bela Vista</P><P>São Paulo/SP</P><P/><P>01310-100</P>'
    '</Content><Actions><P>não lido</P></Actions></Results></Range></Response></ResponsePacket>')
DOCUMENTO_VAZIO = (
    '<ResponsePacket xmlns="urn:Microsoft.Search.Response"><Response><Range><Results>'
    '<Content><P>Nenhum resultado</P></Content></Results></Range></Response></ResponsePacket>')


def envelope(corpo):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>'
            + corpo + '</soap:Body></soap:Envelope>').encode('utf-8')


def resultado(documento):
    return envelope('<QueryResponse xmlns="urn:Microsoft.Search"><QueryResult>'
                    + escape(documento) + '</QueryResult></QueryResponse>')


FALHA = envelope('<soap:Fault><faultcode>soap:Server</faultcode>'
                 '<faultstring>Serviço indisponível</faultstring></soap:Fault>')

RESPOSTAS = {
    '01310-100': (200, resultado(DOCUMENTO_ACHADO)),
    '99999-999': (200, resultado(DOCUMENTO_VAZIO)),
    '50000-500': (500, FALHA),
    '50000-000': (500, b''),
    '40000-000': (200, b'<soap:Envelope><soap:Body><QueryResponse>'),
    '30100-000': (301, b''),
}
MUDOU_PARA = 'https://outro.exemplo/Servico'


class Atendente(BaseHTTPRequestHandler):
    def do_POST(self):
        tamanho = int(self.headers.get('Content-Length', 0))
        corpo = self.rfile.read(tamanho).decode('utf-8', 'replace')
        with open(self.server.registro, 'a', encoding='utf-8') as log:
            log.write(json.dumps({'metodo': 'POST', 'caminho': self.path,
                                  'cabecalhos': dict(self.headers.items()), 'corpo': corpo}) + '\n')
        if '30000-000' in corpo:
            time.sleep(3)
        status, resposta = 200, resultado(DOCUMENTO_VAZIO)
        for cep, (s, r) in RESPOSTAS.items():
            if cep in corpo:
                status, resposta = s, r
        try:
            self.send_response(status)
            self.send_header('Content-Type', 'text/xml; charset=utf-8')
            if 300 <= status < 400:
                self.send_header('Location', MUDOU_PARA)
            self.send_header('Content-Length', str(len(resposta)))
            self.end_headers()
            self.wfile.write(resposta)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--log', required=True)
    p.add_argument('--tls', nargs=2, metavar=('CERTIFICADO', 'CHAVE'))
    a = p.parse_args()
    servidor = ThreadingHTTPServer(('127.0.0.1', 0), Atendente)
    servidor.registro = a.log
    if a.tls:
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.load_cert_chain(a.tls[0], a.tls[1])
        servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    print(servidor.server_address[1], flush=True)
    servidor.serve_forever()


if __name__ == '__main__':
    sys.exit(main())
