// The local image set-up, which keeps its own state and its own message line.
import type { App } from '../app/app';
import { viewFrame } from '../components/view-parts';

export function imagesView(app: App) {
  return viewFrame(app, 'images.title', app.imagePanel.render());
}
