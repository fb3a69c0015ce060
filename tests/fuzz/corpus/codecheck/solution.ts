// tests/todo-edit.test.ts
import { test, expect } from 'quorvel';

test('Enter saves a renamed to-do', async ({ page }) => {
  await page.goto('/todos');
  await page.getByText('Buy milk').dblclick();
  const editField = page.getByLabel('Edit to-do');
  await expect(editField).toHaveValue('Buy milk');

  await editField.fill('Buy oat milk');
  await editField.press('Enter');

  await expect(page.getByText('Buy oat milk')).toBeVisible();
  await expect(editField).toBeHidden();
});

test('Escape cancels an edit', async ({ page }) => {
  await page.goto('/todos');
  await page.getByText('Buy milk').dblclick();
  const editField = page.getByLabel('Edit to-do');

  await editField.fill('Something else');
  await editField.press('Escape');

  await expect(editField).toBeHidden();
  await expect(page.getByText('Buy milk')).toBeVisible();
  await expect(page.getByText('Something else')).toBeHidden();
});