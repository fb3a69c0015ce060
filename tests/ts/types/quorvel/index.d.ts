// The API of the `quorvel` test runner as the course teaches it. Every lesson sample,
// solution and fill-in of the course is type-checked against these declarations, so a
// function, option or fixture the course uses must be declared here, with its real types.

// ---------------------------------------------------------------------------------------
// Finding elements

/** The roles the course finds elements by (the ARIA role of the element). */
export type Role =
  | 'alert' | 'alertdialog' | 'article' | 'banner' | 'button' | 'cell' | 'checkbox'
  | 'columnheader' | 'combobox' | 'complementary' | 'contentinfo' | 'dialog' | 'form'
  | 'grid' | 'gridcell' | 'group' | 'heading' | 'img' | 'link' | 'list' | 'listbox'
  | 'listitem' | 'main' | 'menu' | 'menuitem' | 'navigation' | 'option' | 'paragraph'
  | 'progressbar' | 'radio' | 'region' | 'row' | 'rowheader' | 'search' | 'searchbox'
  | 'separator' | 'slider' | 'spinbutton' | 'status' | 'switch' | 'tab' | 'table'
  | 'tablist' | 'tabpanel' | 'textbox' | 'tooltip' | 'tree' | 'treeitem';

/**
 * How a text or name is matched. A string matches as a case-insensitive substring after
 * white space is collapsed; with `exact: true` it must equal the whole text, case included.
 * A regular expression is matched as written.
 */
export interface TextMatchOptions {
  exact?: boolean;
}

export interface RoleOptions extends TextMatchOptions {
  /** The accessible name: a button's text, a field's label, an image's alt text. */
  name?: string | RegExp;
  /** Heading level, 1 to 6. */
  level?: number;
  checked?: boolean;
  pressed?: boolean;
  expanded?: boolean;
  selected?: boolean;
  disabled?: boolean;
}

export interface FilterOptions {
  hasText?: string | RegExp;
  hasNotText?: string | RegExp;
  has?: Locator;
  hasNot?: Locator;
}

/** The ways to find elements, on a page, inside a locator or inside a frame. */
export interface Finders {
  getByRole(role: Role, options?: RoleOptions): Locator;
  getByLabel(text: string | RegExp, options?: TextMatchOptions): Locator;
  getByPlaceholder(text: string | RegExp, options?: TextMatchOptions): Locator;
  getByText(text: string | RegExp, options?: TextMatchOptions): Locator;
  getByAltText(text: string | RegExp, options?: TextMatchOptions): Locator;
  getByTitle(text: string | RegExp, options?: TextMatchOptions): Locator;
  /** Elements whose data-testid attribute equals `id`. */
  getByTestId(id: string | RegExp): Locator;
  /** Elements matching a CSS selector: the last resort, tied to the markup. */
  locator(selector: string, options?: FilterOptions): Locator;
  /** The document inside an iframe matching a CSS selector. */
  frame(selector: string): Frame;
}

/** The content of an iframe: find elements in it as on a page. */
export interface Frame extends Finders {
  readonly kind: 'frame';
}

export interface ActionOptions {
  /** How long the action waits for the element to be ready, in milliseconds (default 5000). */
  timeout?: number;
}

export interface ClickOptions extends ActionOptions {
  button?: 'left' | 'right' | 'middle';
  modifiers?: Array<'Alt' | 'Control' | 'Meta' | 'Shift'>;
  /** Skip the visible, stable and enabled checks. */
  force?: boolean;
}

export interface FilePayload {
  name: string;
  mimeType: string;
  buffer: Uint8Array;
}

/**
 * A lazy description of how to find elements. Nothing is searched until it is used.
 * An action on a locator that matches more than one element fails with a "matches N
 * elements" error instead of picking one: narrow it, or choose with first(), last(), nth().
 */
export interface Locator extends Finders {
  readonly kind: 'locator';
  click(options?: ClickOptions): Promise<void>;
  dblclick(options?: ClickOptions): Promise<void>;
  hover(options?: ActionOptions): Promise<void>;
  focus(options?: ActionOptions): Promise<void>;
  /** Replaces the field's content with `value`. */
  fill(value: string, options?: ActionOptions): Promise<void>;
  clear(options?: ActionOptions): Promise<void>;
  /** Types `text` key by key, for fields that react to each key press. */
  type(text: string, options?: ActionOptions & { delay?: number }): Promise<void>;
  /** Presses one key or a combination such as 'Enter' or 'Control+A'. */
  press(key: string, options?: ActionOptions): Promise<void>;
  check(options?: ActionOptions): Promise<void>;
  uncheck(options?: ActionOptions): Promise<void>;
  /** Chooses options of a select element by value or by visible label. */
  selectOption(values: string | string[] | { label: string } | Array<{ label: string }>, options?: ActionOptions): Promise<string[]>;
  setInputFiles(files: string | string[] | FilePayload | FilePayload[], options?: ActionOptions): Promise<void>;

  textContent(options?: ActionOptions): Promise<string | null>;
  innerText(options?: ActionOptions): Promise<string>;
  inputValue(options?: ActionOptions): Promise<string>;
  getAttribute(name: string, options?: ActionOptions): Promise<string | null>;
  allTextContents(): Promise<string[]>;
  isVisible(): Promise<boolean>;
  isChecked(options?: ActionOptions): Promise<boolean>;
  count(): Promise<number>;

  first(): Locator;
  last(): Locator;
  /** The element at `index`, counted from 0. */
  nth(index: number): Locator;
  filter(options: FilterOptions): Locator;
  all(): Promise<Locator[]>;
}

// ---------------------------------------------------------------------------------------
// The page

export interface GotoOptions {
  /** When navigation counts as done (default 'load'). */
  waitUntil?: 'load' | 'domcontentloaded' | 'networkidle' | 'commit';
  timeout?: number;
}

export interface WaitOptions {
  timeout?: number;
}

export interface Keyboard {
  press(key: string): Promise<void>;
  type(text: string, options?: { delay?: number }): Promise<void>;
  down(key: string): Promise<void>;
  up(key: string): Promise<void>;
}

/** The page's fake clock: install it before the page reads the time. */
export interface Clock {
  /** Replaces the page's clock and timers; time stands still until you move it. */
  install(options?: { time?: Date | number | string }): Promise<void>;
  /** Jumps to a time without firing the timers in between. */
  setTime(time: Date | number | string): Promise<void>;
  /** Moves time forward by `ms` milliseconds, firing every timer that falls due. */
  runFor(ms: number): Promise<void>;
}

export interface Download {
  /** The file name the application proposed. */
  suggestedFilename(): string;
  saveAs(path: string): Promise<void>;
  /** Where the downloaded file lies until the test ends. */
  path(): Promise<string>;
}

/** A native alert, confirm or prompt dialog. */
export interface Dialog {
  type(): 'alert' | 'confirm' | 'prompt' | 'beforeunload';
  message(): string;
  /** Presses OK; for a prompt, `text` is typed first. */
  accept(text?: string): Promise<void>;
  /** Presses Cancel. */
  dismiss(): Promise<void>;
}

export interface Request {
  url(): string;
  method(): string;
  headers(): Record<string, string>;
  /** The request body parsed as JSON, or null when there is none. */
  postDataJSON(): any;
}

export interface Response {
  url(): string;
  status(): number;
  /** True for a status from 200 to 299. */
  ok(): boolean;
  headers(): Record<string, string>;
  json(): Promise<any>;
  text(): Promise<string>;
  request(): Request;
}

export interface FulfillOptions {
  status?: number;
  headers?: Record<string, string>;
  contentType?: string;
  /** A value sent as a JSON body, with the content type application/json. */
  json?: unknown;
  body?: string | Uint8Array;
}

/** A network request caught by page.route(): answer it, let it through, or fail it. */
export interface Route {
  request(): Request;
  fulfill(options: FulfillOptions): Promise<void>;
  continue(options?: { headers?: Record<string, string>; postData?: string }): Promise<void>;
  abort(): Promise<void>;
  /** Sends the request on to the server and gives back its response, to change it. */
  fetch(): Promise<Response>;
}

export type UrlPattern = string | RegExp;

export interface Page extends Finders {
  readonly kind: 'page';
  readonly keyboard: Keyboard;
  readonly clock: Clock;
  /** The browser context the page belongs to. */
  context(): BrowserContext;

  /** Opens a path relative to baseUrl, or a full address; waits for the load event. */
  goto(url: string, options?: GotoOptions): Promise<Response | null>;
  reload(options?: GotoOptions): Promise<Response | null>;
  goBack(options?: GotoOptions): Promise<Response | null>;
  url(): string;
  title(): Promise<string>;
  setViewportSize(size: Viewport): Promise<void>;
  viewportSize(): Viewport;
  close(): Promise<void>;
  /** Runs a function inside the page and gives back its result. */
  evaluate<R>(fn: () => R | Promise<R>): Promise<R>;

  waitForURL(url: UrlPattern, options?: WaitOptions): Promise<void>;
  /**
   * Waits for a response whose URL matches. Start waiting before the action that sends the
   * request: keep the promise, act, then await it.
   */
  waitForResponse(url: UrlPattern | ((response: Response) => boolean), options?: WaitOptions): Promise<Response>;
  /**
   * Waits for a download. Either pass the action that starts it, or start waiting, act, and
   * then await the promise: both begin listening before the click.
   */
  waitForDownload(action?: () => Promise<unknown>, options?: WaitOptions): Promise<Download>;
  /** Waits for a new tab or pop-up window opened by the page; same two forms as waitForDownload. */
  waitForPopup(action?: () => Promise<unknown>, options?: WaitOptions): Promise<Page>;
  /** A fixed pause: for debugging only, never in a finished test. */
  waitForTimeout(ms: number): Promise<void>;

  /**
   * Handles the page's native dialogs (alert, confirm, prompt) from now on. Without a
   * handler every dialog is dismissed at once.
   */
  onDialog(handler: (dialog: Dialog) => Promise<void>): void;

  route(url: UrlPattern, handler: (route: Route) => unknown): Promise<void>;
  unroute(url: UrlPattern): Promise<void>;
}

/** One browser session: its cookies and storage, shared by its pages. */
export interface BrowserContext {
  newPage(): Promise<Page>;
  pages(): Page[];
  /** Writes the cookies and local storage to a file that `use.storage` can load. */
  saveStorage(path: string): Promise<void>;
  clearCookies(): Promise<void>;
}

// ---------------------------------------------------------------------------------------
// The API client fixture

export interface ApiRequestOptions {
  /** Sent as a JSON body with the content type application/json. */
  json?: unknown;
  headers?: Record<string, string>;
  /** Query parameters appended to the URL. */
  params?: Record<string, string | number | boolean>;
  timeout?: number;
}

/** Sends HTTP requests straight to the application, relative to baseUrl. */
export interface ApiClient {
  get(url: string, options?: ApiRequestOptions): Promise<Response>;
  post(url: string, options?: ApiRequestOptions): Promise<Response>;
  put(url: string, options?: ApiRequestOptions): Promise<Response>;
  patch(url: string, options?: ApiRequestOptions): Promise<Response>;
  delete(url: string, options?: ApiRequestOptions): Promise<Response>;
}

// ---------------------------------------------------------------------------------------
// Assertions

export interface ScreenshotOptions {
  /** How many pixels may differ before the comparison fails. */
  maxDiffPixels?: number;
  /** The share of pixels, from 0 to 1, that may differ. */
  maxDiffPixelRatio?: number;
  /** Parts of the page painted over before comparing, such as clocks and adverts. */
  mask?: Locator[];
  /** Freeze CSS animations before the picture is taken (default true). */
  animations?: 'disabled' | 'allow';
  fullPage?: boolean;
  timeout?: number;
}

export interface RetryOptions {
  /** How long the assertion keeps re-checking, in milliseconds (default 5000). */
  timeout?: number;
}

export interface TextOptions extends RetryOptions {
  ignoreCase?: boolean;
}

/** Web-first assertions on a locator: each re-checks until it holds or times out. */
export interface LocatorAssertions {
  readonly not: LocatorAssertions;
  toBeVisible(options?: RetryOptions): Promise<void>;
  toBeHidden(options?: RetryOptions): Promise<void>;
  toBeEnabled(options?: RetryOptions): Promise<void>;
  toBeDisabled(options?: RetryOptions): Promise<void>;
  toBeChecked(options?: RetryOptions & { checked?: boolean }): Promise<void>;
  toBeEditable(options?: RetryOptions): Promise<void>;
  toBeEmpty(options?: RetryOptions): Promise<void>;
  toBeFocused(options?: RetryOptions): Promise<void>;
  /** The whole text (a string matches after white space is collapsed); a list checks each matched element in order. */
  toHaveText(expected: string | RegExp | Array<string | RegExp>, options?: TextOptions): Promise<void>;
  toContainText(expected: string | RegExp | Array<string | RegExp>, options?: TextOptions): Promise<void>;
  toHaveValue(expected: string | RegExp, options?: RetryOptions): Promise<void>;
  toHaveAttribute(name: string, value?: string | RegExp, options?: RetryOptions): Promise<void>;
  toHaveClass(expected: string | RegExp, options?: RetryOptions): Promise<void>;
  toHaveCount(count: number, options?: RetryOptions): Promise<void>;
  toHaveAccessibleName(name: string | RegExp, options?: RetryOptions): Promise<void>;
  toMatchScreenshot(name: string, options?: ScreenshotOptions): Promise<void>;
}

/** Web-first assertions on the page. */
export interface PageAssertions {
  readonly not: PageAssertions;
  toHaveTitle(expected: string | RegExp, options?: RetryOptions): Promise<void>;
  toHaveURL(expected: string | RegExp, options?: RetryOptions): Promise<void>;
  toMatchScreenshot(name: string, options?: ScreenshotOptions): Promise<void>;
}

/** Value assertions: they check once, straight away. */
export interface ValueAssertions {
  readonly not: ValueAssertions;
  /** Same value (Object.is): for numbers, texts and booleans. */
  toBe(expected: unknown): void;
  /** Same content, compared deeply: for arrays and objects. */
  toEqual(expected: unknown): void;
  toMatchObject(expected: Record<string, unknown> | unknown[]): void;
  toContain(expected: unknown): void;
  toMatch(expected: string | RegExp): void;
  toHaveLength(length: number): void;
  toHaveProperty(path: string, value?: unknown): void;
  toBeGreaterThan(expected: number | bigint): void;
  toBeGreaterThanOrEqual(expected: number | bigint): void;
  toBeLessThan(expected: number | bigint): void;
  toBeLessThanOrEqual(expected: number | bigint): void;
  toBeCloseTo(expected: number, digits?: number): void;
  toBeTruthy(): void;
  toBeFalsy(): void;
  toBeNull(): void;
  toBeUndefined(): void;
  toBeDefined(): void;
  /** The function throws; optionally with a message containing or matching `expected`. */
  toThrow(expected?: string | RegExp): void;
}

export interface ExpectFn {
  (actual: Locator, message?: string): LocatorAssertions;
  (actual: Page, message?: string): PageAssertions;
  (actual: unknown, message?: string): ValueAssertions;
}

export interface Expect extends ExpectFn {
  /** Like expect, but a failure is recorded and the test goes on; it fails at the end. */
  readonly soft: ExpectFn;
}

export declare const expect: Expect;

// ---------------------------------------------------------------------------------------
// Tests and fixtures

export interface TestInfo {
  readonly title: string;
  /** The project the test runs in. */
  readonly project: { name: string };
  /** 0 on the first run, then 1, 2, ... on retries. */
  readonly retry: number;
  readonly workerIndex: number;
  /** Attaches a file or a text to the test's report. */
  attach(name: string, content: { body?: string | Uint8Array; path?: string; contentType?: string }): Promise<void>;
}

/** The fixtures every test can ask for. */
export interface BuiltInFixtures {
  /** A fresh page in a fresh browser context, closed after the test. */
  page: Page;
  /** The browser context of `page`. */
  context: BrowserContext;
  /** An HTTP client for the application's API, relative to baseUrl. */
  api: ApiClient;
  /** The browser the project runs: 'chromium', 'firefox' or 'webkit'. */
  browserName: BrowserName;
}

export type TestBody<F> = (fixtures: F, info: TestInfo) => Promise<void>;

export interface TestDetails {
  /** Tags such as '@smoke', matched by --grep. */
  tag?: string | string[];
}

/** Set-up and clean-up for fixtures: code before `use` prepares, code after it cleans up. */
export type FixtureDefinitions<T, F> = {
  [K in keyof T]: (fixtures: F & T, use: (value: T[K]) => Promise<void>, info: TestInfo) => Promise<void>;
};

export interface DeclareTest<F> {
  (title: string, body: TestBody<F>): void;
  (title: string, details: TestDetails, body: TestBody<F>): void;
}

export interface TestApi<F> extends DeclareTest<F> {
  /** Runs only the focused tests of the whole run. Never commit it. */
  readonly only: DeclareTest<F>;
  /** Declares a test that is not run. */
  readonly skip: DeclareTest<F>;
  /** Declares a test that is known to be broken and is not run until fixed. */
  readonly fixme: DeclareTest<F>;
  /** Groups tests under a shared title; hooks inside apply to the group only. */
  group(title: string, body: () => void): void;
  /** One test per row; `$name` in the title is replaced by the row's field `name`. */
  each<R extends object>(rows: readonly R[]): (title: string, body: (fixtures: F, row: R, info: TestInfo) => Promise<void>) => void;
  /** A named step of the test, shown in the report; gives back what its body returns. */
  step<T>(title: string, body: () => Promise<T>): Promise<T>;
  beforeEach(body: TestBody<F>): void;
  afterEach(body: TestBody<F>): void;
  /** Runs once per worker process before the tests of the file (or group) in that worker. */
  beforeAll(body: (fixtures: Pick<BuiltInFixtures, 'api' | 'browserName'>, info: TestInfo) => Promise<void>): void;
  afterAll(body: (fixtures: Pick<BuiltInFixtures, 'api' | 'browserName'>, info: TestInfo) => Promise<void>): void;
  /** Changes the time limit of the current test, or of every test in the file when called at the top. */
  setTimeout(ms: number): void;
  /** Overrides `use` options for the tests of this file or group. */
  use(options: UseOptions): void;
  /** Makes a test function with more fixtures. */
  extend<T extends object>(definitions: FixtureDefinitions<T, F>): TestApi<F & T>;
}

export declare const test: TestApi<BuiltInFixtures>;

// ---------------------------------------------------------------------------------------
// Configuration

export type BrowserName = 'chromium' | 'firefox' | 'webkit';

export interface Viewport {
  width: number;
  height: number;
}

/** Options for every test of the run or of a project. */
export interface UseOptions {
  /** The address that relative paths in goto, waitForURL and the api fixture are joined to. */
  baseUrl?: string;
  browser?: BrowserName;
  /** Window size in CSS pixels (default 1280 by 720). */
  viewport?: Viewport;
  /** Report a touch screen and accept taps. */
  hasTouch?: boolean;
  /** The browser's user agent text. */
  userAgent?: string;
  /** Pages start with the cookies and storage saved in this file by context.saveStorage(). */
  storage?: string;
  headless?: boolean;
  locale?: string;
  timezone?: string;
  trace?: 'off' | 'on' | 'on-first-retry' | 'retain-on-failure';
  screenshot?: 'off' | 'on' | 'only-on-failure';
  video?: 'off' | 'on' | 'retain-on-failure';
  /** Time limit of each action, in milliseconds (default 5000). */
  actionTimeout?: number;
}

export interface Project {
  name: string;
  testDir?: string;
  /** Only test files whose path matches run in this project. */
  testMatch?: string | RegExp | Array<string | RegExp>;
  testIgnore?: string | RegExp | Array<string | RegExp>;
  /** Projects that must pass before this one starts. */
  dependencies?: string[];
  retries?: number;
  use?: UseOptions;
}

export type ReporterName = 'list' | 'dot' | 'line' | 'html' | 'junit' | 'json';
export type ReporterEntry =
  | [ReporterName]
  | ['html', { open?: 'always' | 'never' | 'on-failure'; outputFolder?: string }]
  | ['junit' | 'json', { outputFile?: string }];

export interface WebServer {
  command: string;
  url: string;
  reuseExistingServer?: boolean;
  timeout?: number;
}

export interface Config {
  testDir?: string;
  /** Time limit of each test, in milliseconds (default 30000). */
  timeout?: number;
  retries?: number;
  workers?: number | string;
  /** Runs the tests within a file in parallel too, not only files. */
  fullyParallel?: boolean;
  /** Fails the run when a test.only is left in the code. */
  forbidOnly?: boolean;
  reporter?: ReporterName | ReporterEntry[];
  outputDir?: string;
  expect?: { timeout?: number };
  use?: UseOptions;
  projects?: Project[];
  webServer?: WebServer | WebServer[];
}

export declare function defineConfig(config: Config): Config;
