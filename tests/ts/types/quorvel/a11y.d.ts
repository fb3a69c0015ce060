// The accessibility scanner shipped with the runner.
import type { Page } from 'quorvel';

export type Impact = 'minor' | 'moderate' | 'serious' | 'critical';

export interface Violation {
  /** The rule that failed, such as 'color-contrast' or 'label'. */
  id: string;
  impact: Impact;
  description: string;
  help: string;
  /** The elements that break the rule. */
  nodes: Array<{ target: string[]; html: string }>;
}

export interface ScanOptions {
  /** A CSS selector: only this part of the page is scanned. */
  include?: string;
  /** CSS selectors of parts left out of the scan. */
  exclude?: string[];
  /** Run only these rules. */
  rules?: string[];
}

export interface ScanResult {
  violations: Violation[];
}

/** Scans the page as it is now against the runner's accessibility rules. */
export declare function scanA11y(page: Page, options?: ScanOptions): Promise<ScanResult>;
