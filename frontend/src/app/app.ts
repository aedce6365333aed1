// The running page: its state, and the few ways in which views and events change it.
import { asCommandError } from '../bridge/command-error';
import type { ConnectorApi } from '../bridge/connector-api';
import type { Notice } from '../components/controls';
import { ImageSetupPanel } from '../components/image-setup/panel';
import { announce } from '../dom/announce';
import type { Place, Screen } from '../dom/screen';
import { pickLanguage } from '../i18n/languages';
import { errorText, type TextKey, type TextParameters, translate } from '../i18n/translate';
import { imageHostOf, isOllamaRunning } from '../model/status';
import { type WizardAction, wizardReducer, type WizardState } from '../model/wizard';
import { homeView } from '../views/home';
import { imagesView } from '../views/images';
import { settingsView } from '../views/settings';
import { wizardView } from '../views/wizard';
import type { AppState, View } from './state';

const viewBuilders: Record<View, (app: App) => HTMLElement> = {
  home: homeView,
  wizard: wizardView,
  settings: settingsView,
  images: imagesView,
};

export class App {
  readonly imagePanel: ImageSetupPanel;

  constructor(
    readonly api: ConnectorApi,
    readonly state: AppState,
    private readonly screen: Screen,
  ) {
    this.imagePanel = new ImageSetupPanel(
      api,
      () => state.lang,
      () => imageHostOf(state.status),
      () => this.render(),
    );
  }

  uiText(key: TextKey, parameters?: TextParameters): string {
    return translate(this.state.lang, key, parameters);
  }

  render(): void {
    this.show(viewBuilders[this.state.view](this));
  }

  /** Most status events change nothing in sight, and a rebuild would close an open drop-down. */
  renderIfChanged(): void {
    const view = viewBuilders[this.state.view](this);
    if (!this.screen.isShowing(view)) this.show(view);
  }

  /** Shows with the next render. */
  showNotice(text: string, tone: Notice['tone'] = 'ok'): void {
    this.state.notice = { text, tone };
    announce(text);
  }

  /** Disables the controls while the action runs, and turns its failure into a warning. */
  async runBusy(action: () => Promise<unknown>): Promise<void> {
    this.state.busy = true;
    this.render();
    try {
      await action();
    } catch (failure) {
      this.showNotice(errorText(this.state.lang, asCommandError(failure).code), 'warn');
    } finally {
      this.state.busy = false;
      this.render();
    }
  }

  showView(view: View): void {
    const { state } = this;
    this.enter(view);
    state.notice = null;
    state.confirmDisconnect = false;
    state.deviceNameDraft = null;
    if (view === 'images') void this.imagePanel.open();
    if (view === 'wizard') {
      this.wizardDispatch({ type: 'start', ollamaRunning: isOllamaRunning(state.status) });
    } else {
      this.render();
    }
  }

  /** Opens the wizard where a pairing link leads, dropping whatever it was doing. */
  showWizardAt(wizard: WizardState): void {
    this.enter('wizard');
    this.state.wizard = wizard;
    this.render();
  }

  wizardDispatch(action: WizardAction): void {
    this.state.wizard = wizardReducer(this.state.wizard, action);
    this.render();
  }

  showLanguage(tag: string): void {
    this.state.lang = pickLanguage(tag);
    document.documentElement.lang = this.state.lang;
    this.render();
  }

  private enter(view: View): void {
    if (this.state.view === 'images' && view !== 'images') this.imagePanel.close();
    this.state.view = view;
  }

  private show(view: HTMLElement): void {
    this.screen.show(view, this.state.busy, this.place());
  }

  private place(): Place {
    const { view, wizard } = this.state;
    const step = view === 'wizard' ? wizard.step : '';
    return { name: `${view}/${step}`, focusId: step === 'site' ? 'site' : 'view-title' };
  }
}
