// Takes the page from its start-up view to its first real one.
import { ignoreOutcome } from '../bridge/command-error';
import type { ConnectorApi } from '../bridge/connector-api';
import { desktopBridge } from '../bridge/desktop-bridge';
import { PreviewBridge } from '../bridge/preview-bridge';
import type { PairingPreview, StartupPhase } from '../bridge/records';
import { findShell, type Shell } from '../bridge/shell';
import { Screen } from '../dom/screen';
import { type Language, pickLanguage } from '../i18n/languages';
import { type StartupCommand, startupView } from '../views/startup';
import { App } from './app';
import { followEvents, showPairingLink } from './events';
import { driveStartup, StartupFailure } from './startup';
import { initialAppState } from './state';

class Boot {
  private lang: Language = pickLanguage(navigator.language);
  private phase: StartupPhase = 'credentials';

  constructor(
    private readonly screen: Screen,
    private readonly shell: Shell | undefined,
  ) {}

  async run(): Promise<void> {
    this.showStartup(false);
    try {
      if (this.shell) await this.bootInShell(this.shell);
      else await this.bootPreview(new URLSearchParams(location.search));
    } catch (error) {
      this.showStartup(true, this.phase, error instanceof StartupFailure ? error.code : undefined);
    }
  }

  private async bootInShell(shell: Shell): Promise<void> {
    await driveStartup(shell, (phase) => this.showStartup(false, phase));
    const app = await this.openApp(desktopBridge(shell));
    // The event of a link that arrived during the start went out before the page subscribed.
    const pending = (await shell.invoke('pending_pairing', {})) as PairingPreview | null;
    if (pending) showPairingLink(app, pending);
    else app.renderIfChanged();
  }

  private async bootPreview(query: URLSearchParams): Promise<void> {
    const scene = query.get('scene') ?? '';
    document.documentElement.classList.toggle('preview-dark', query.get('theme') === 'dark');
    if (scene === 'startup' || scene === 'startup-error') {
      const phase = query.get('phase') === 'images' ? 'images' : 'credentials';
      this.showStartup(scene === 'startup-error', phase);
      return;
    }
    const app = await this.openApp(new PreviewBridge(scene));
    app.showView(scene.startsWith('images') ? 'images' : 'home');
  }

  private async openApp(api: ConnectorApi): Promise<App> {
    const { version, language } = await api.appInfo();
    this.lang = pickLanguage(language || navigator.language);
    document.documentElement.lang = this.lang;
    const state = initialAppState(this.lang, version, await api.getStatus());
    const app = new App(api, state, this.screen);
    await followEvents(app);
    return app;
  }

  private showStartup(failed: boolean, phase = this.phase, failure?: string): void {
    this.phase = phase;
    document.documentElement.lang = this.lang;
    const send = (command: StartupCommand) => {
      if (this.shell) ignoreOutcome(this.shell.invoke(command, {}));
    };
    this.screen.show(startupView(this.lang, failed, send, phase, failure), !failed);
  }
}

export async function bootApp(): Promise<void> {
  const root = document.getElementById('app');
  if (root) await new Boot(new Screen(root), findShell()).run();
}
