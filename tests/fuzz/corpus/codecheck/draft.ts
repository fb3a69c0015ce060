import { test, expect } from 'quorvel';

test('rename', async ({ page }) => {
  await page.getByText('Buy milk').click();
  const field = page.getByLabel('Edit to-do');
  await field.fill('Buy oat milk');
  await page.waitForTimeout(1000);
  expect(field).toBeHidden();
});
