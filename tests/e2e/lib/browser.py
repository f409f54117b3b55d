# A headless Chromium driven through the DevTools protocol (Debian's
# python3-websocket speaks it): pages opened at a given width, light or
# dark, script evaluated in them, screenshots taken.
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket


class Browser:
    def __init__(self, work):
        self.profile = tempfile.mkdtemp(prefix='profile.', dir=work)
        flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--remote-debugging-port=0', '--user-data-dir=' + self.profile]
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            flags.append('--no-sandbox')
        self.log = open(os.path.join(work, 'chromium.log'), 'ab')
        self.process = subprocess.Popen([shutil.which('chromium')] + flags + ['about:blank'],
                                        stdout=self.log, stderr=self.log)
        try:
            self._connect()
        except BaseException:
            # A browser that cannot be driven is not left running.
            self.process.kill()
            self.process.wait()
            self.log.close()
            raise

    def _connect(self):
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        for _ in range(300):
            if os.path.exists(port_file) and len(open(port_file).read().split('\n')) >= 2:
                break
            time.sleep(0.1)
        port, path = open(port_file).read().split('\n')[:2]
        # No Origin header: Chromium refuses DevTools connections that name an
        # origin it was not told to allow.
        self.ws = websocket.create_connection(f'ws://127.0.0.1:{port}{path}', timeout=60, suppress_origin=True)
        self.next_id = 0
        target = self.call('Target.createTarget', url='about:blank')['targetId']
        self.session = self.call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        self.call('Page.enable', session=True)
        self.call('Runtime.enable', session=True)

    def call(self, method, session=False, **params):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = self.session
        self.ws.send(json.dumps(message))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise RuntimeError(f'{method}: {reply["error"]}')
                return reply.get('result', {})

    def view(self, width, height=800, dark=False):
        self.call('Emulation.setDeviceMetricsOverride', session=True, width=width, height=height,
                  deviceScaleFactor=1, mobile=width < 600)
        self.call('Emulation.setEmulatedMedia', session=True,
                  features=[{'name': 'prefers-color-scheme', 'value': 'dark' if dark else 'light'}])

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', session=True, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError(f'{expression[:60]}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def open(self, url, ready='true', seconds=30):
        """Opens url and waits until the new page is loaded and ready (a script expression) holds."""
        self.evaluate('window.qzOldPage = true')
        self.call('Page.navigate', session=True, url=url)
        end = time.time() + seconds
        while time.time() < end:
            try:
                if self.evaluate(f'!window.qzOldPage && document.readyState === "complete" && !!({ready})'):
                    return True
            except RuntimeError:
                pass
            time.sleep(0.05)
        return False

    def screenshot(self, path):
        import base64
        data = self.call('Page.captureScreenshot', session=True, format='png')['data']
        open(path, 'wb').write(base64.b64decode(data))

    def close(self):
        try:
            self.call('Browser.close')
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
